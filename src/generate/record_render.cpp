#include "generate/record_render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/byte_copy.h"
#include "core/format.h"
#include "datatypes/element_plan.h"
#include "generate/key_store.h"
#include "generate/output_types.h"
#include "generate/record_plan.h"
#include "host/cp437.h"

namespace synthor {
namespace {

static_assert(KeyStore::kReadSlack >= 32 && kMaxElementWrite >= 32);

constexpr char kBlanks[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// `count` blanks, by one move of 32 bytes for the usual field.
inline void fill_field(char* to, size_t count) {
  std::memcpy(to, kBlanks, 32);
  if (count > 32) [[unlikely]] fill_long(to + 32, ' ', count - 32);
}

// What CSV and SQL must do about a byte: bytes above 127 become their UTF-8 form; a comma,
// double quote or line end makes a CSV value quoted, and a quote inside a quoted value is
// doubled.
enum ByteClass : uint8_t { kPlainByte = 0, kHighByte = 1, kCsvSpecial = 2, kDoubleQuote = 4,
                           kSingleQuote = 8 };

constexpr std::array<uint8_t, 256> kByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 128; c < 256; ++c) classes[c] = kHighByte;
  for (unsigned char c : {',', '\r', '\n'}) classes[c] = kCsvSpecial;
  classes['"'] = kCsvSpecial | kDoubleQuote;
  classes['\''] = kSingleQuote;
  return classes;
}();

// A value as CSV and SQL write it: the runs of plain bytes copied as they are, each byte above
// 127 as its UTF-8 form, and each `quote` byte (kDoubleQuote, kSingleQuote or 0) doubled.
inline char* put_translated(char* at, std::string_view text, uint8_t quote) {
  const uint8_t stop = kHighByte | quote;
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    uint8_t kind = kByteClasses[byte] & stop;
    if (kind == 0) continue;
    copy_bytes(at, text.data() + run, i - run);
    at += i - run;
    run = i + 1;
    if (kind & kHighByte) {
      std::string_view utf8 = cp437_to_utf8(byte);
      copy_bytes(at, utf8.data(), utf8.size());
      at += utf8.size();
    } else {
      *at++ = static_cast<char>(byte);
      *at++ = static_cast<char>(byte);
    }
  }
  copy_bytes(at, text.data() + run, text.size() - run);
  return at + (text.size() - run);
}

// The classes of the bytes a value holds.
inline uint8_t value_classes(std::string_view text) {
  uint32_t classes = 0;
  for (char c : text) {
    classes |= kByteClasses[static_cast<unsigned char>(c)];
    // Byte by byte: a value is short, and the vector form of this loop gave the writers
    // that call it a large frame to set up and take down in every record.
    asm("" : "+r"(classes));
  }
  return static_cast<uint8_t>(classes);
}

inline bool csv_quotes(std::string_view value, uint8_t classes) {
  if ((classes & kCsvSpecial) != 0 || value.empty()) return true;
  return value.front() == ' ' || value.back() == ' ' ||
         (value.size() == 2 && value[0] == '\\' && value[1] == '.');
}

// A value as CSV or SQL writes it, its `quote` bytes doubled: copied whole when it holds no
// byte to change.
inline char* put_value(char* at, std::string_view value, uint8_t classes, uint8_t quote) {
  if ((classes & (kHighByte | quote)) != 0) return put_translated(at, value, quote);
  copy_bytes(at, value.data(), value.size());
  return at + value.size();
}

// The text of an output field cut to its width, and trimmed where the writer trims.
[[gnu::always_inline]] inline std::string_view field_text(const OutputOp& op) {
  const View& view = *op.view;
  std::string_view text(view.data, std::min(view.length, op.width));
  return op.trim ? trim_view(text) : text;
}

// A plain line out of the record's making (in a spill block): out of line, so that the
// others' calls carry none of its registers.
[[gnu::noinline]] char* render_plain(const DatabasePlan& p, char* at) {
  show_empty_fields(p);
  return render_plain_line(p, at);
}

// The COMMA line where a field can be cut or trimmed: each field's text.
[[gnu::noinline]] char* render_comma(const DatabasePlan& p, char* at) {
  char* start = at;
  for (const OutputOp& op : p.output) {
    std::string_view value = field_text(op);
    *at++ = '"';
    copy_field(at, value.data(), value.size());
    at += value.size();
    std::memcpy(at, "\",", 2);
    at += 2;
  }
  if (at != start) --at;  // no comma after the last field
  *at++ = '\n';
  return at;
}

[[gnu::noinline]] char* render_fixed(const DatabasePlan& p, char* at) {
  for (const OutputOp& op : p.output) {
    const View& view = *op.view;
    uint32_t length = std::min(view.length, op.width);
    copy_field(at, view.data, length);
    fill_field(at + length, op.width - length);
    at += op.width;
  }
  *at++ = '\n';
  return at;
}

// A CSV field other than a bare one.
inline char* csv_field(const OutputOp& op, char* at) {
  if (op.pick && !op.view->has_key) return at;
  std::string_view value = field_text(op);
  if (op.plain && !value.empty()) {
    copy_field(at, value.data(), value.size());
    return at + value.size();
  }
  uint8_t classes = value_classes(value);
  if (csv_quotes(value, classes)) {
    *at++ = '"';
    at = put_value(at, value, classes, kDoubleQuote);
    *at++ = '"';
    return at;
  }
  return put_value(at, value, classes, 0);
}

[[gnu::noinline]] char* render_csv(const DatabasePlan& p, char* at) {
  char* start = at;
  for (const OutputOp& op : p.output) {
    if (op.bare) [[likely]] {
      const char* data = op.view->data;
      uint32_t length = op.view->length;
      if (length == 0 && !op.pick) [[unlikely]] {  // a pick without a key shows nothing
        std::memcpy(at, "\"\"", 2);
        at += 2;
      }
      copy_field(at, data, length);
      at += length;
    } else {
      at = csv_field(op, at);
    }
    *at++ = ',';
  }
  if (at != start) --at;  // no comma after the last field
  std::memcpy(at, "\r\n", 2);
  return at + 2;
}

[[gnu::noinline]] char* render_sql(const DatabasePlan& p, char* at) {
  copy_bytes(at, p.insert_prefix.data(), p.insert_prefix.size());
  at += p.insert_prefix.size();
  bool first = true;
  for (const OutputOp& op : p.output) {
    if (!first) *at++ = ',';
    first = false;
    if (op.pick && !op.view->has_key) {
      std::memcpy(at, "NULL", 4);
      at += 4;
      continue;
    }
    std::string_view value = field_text(op);
    *at++ = '\'';
    if (op.plain) {
      copy_field(at, value.data(), value.size());
      at += value.size();
    } else {
      at = put_value(at, value, value_classes(value), kSingleQuote);
    }
    *at++ = '\'';
  }
  std::memcpy(at, ");\n", 3);
  return at + 3;
}

}  // namespace

char* render_record(const DatabasePlan& p, char* at) {
  if (p.plain_line) return render_plain(p, at);
  switch (p.output_type) {
    case kCommaOutput:
      return render_comma(p, at);
    case kFixedOutput:
      return render_fixed(p, at);
    case kCsvOutput:
      return render_csv(p, at);
    default:
      return render_sql(p, at);
  }
}

}  // namespace synthor
