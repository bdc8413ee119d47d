#include "generate/output_types.h"

#include <charconv>
#include <cstring>

#include "datatypes/registry.h"
#include "generate/csv_writer.h"
#include "generate/output_files.h"
#include "generate/sql_writer.h"
#include "generate/writer_support.h"
#include "run/program_title.h"
#include "run/synthor.h"

namespace synthor {
namespace {

// The program title block and an empty line, their lines counted.
void write_title_block(Synthor& s, FILE_DEF& file, OutputBuffer& out) {
  file.line_count += static_cast<uint32_t>(program_title(s, out));
  out.put('\n');
  ++file.line_count;
  end_of_output(s, file, out);
}

std::string_view comma_writer(Synthor& s, FILE_DEF* output, std::string_view text, int request) {
  if (request == kOutputName) return "COMMA";
  if (request < kBeginRecord || request > kEndFile) return "e1";
  GenerateState& g = s.generate;
  if (output_missing(output)) {
    if (request == kBeginRecord || request == kBeginFile) g.first_field = true;
    return "e3";
  }
  OutputBuffer& out = output_buffer(s, *output);
  switch (request) {
    case kBeginRecord:
      guard_free_space(s, *output, out);
      g.first_field = true;
      break;
    case kField: {
      std::string_view value = trimmed_field(text);
      size_t size = value.size() + (g.first_field ? 2 : 3);
      if (char* at = out.room(size)) {
        if (!g.first_field) *at++ = ',';
        *at++ = '"';
        std::memcpy(at, value.data(), value.size());
        at[value.size()] = '"';
        out.advance(size);
      } else {
        if (!g.first_field) out.put(',');
        out.put('"');
        out.append(value);
        out.put('"');
      }
      g.first_field = false;
      break;
    }
    case kEndRecord:
      out.put('\n');
      ++output->line_count;
      g.first_field = true;
      end_of_output(s, *output, out);
      break;
    case kBeginFile:
      write_title_block(s, *output, out);
      g.first_field = true;
      break;
    default:  // end file: nothing to write
      break;
  }
  return "";
}

std::string_view fixedlength_writer(Synthor& s, FILE_DEF* output, std::string_view text,
                                    int request) {
  if (request == kOutputName) return "FIXEDLENGTH";
  if (request < kBeginRecord || request > kEndFile) return "e1";
  if (output_missing(output)) return "e3";
  OutputBuffer& out = output_buffer(s, *output);
  switch (request) {
    case kBeginRecord:
      guard_free_space(s, *output, out);
      break;
    case kField:
      out.append(text);
      return text;
    case kEndRecord:
      out.put('\n');
      ++output->line_count;
      end_of_output(s, *output, out);
      break;
    case kBeginFile:
      write_title_block(s, *output, out);
      break;
    default:  // end file: nothing to write
      break;
  }
  return "";
}

constexpr OutputType kOutputTypes[] = {
    {"COMMA", "Comma Delimited", comma_writer},
    {"FIXEDLENGTH", "Fixed Length", fixedlength_writer},
    {"CSV", "CSV (RFC 4180)", csv_writer},
    {"SQL", "SQL Insert Statements", sql_writer},
};

constexpr int32_t kOutputTypeCount = static_cast<int32_t>(std::size(kOutputTypes));

// The text cut or filled with blanks to the width; no copy when the text is long enough.
std::string_view field_text(GenerateState& g, int32_t width, std::string_view text) {
  size_t size = width > 0 ? std::min(static_cast<size_t>(width), kMaxFieldText) : 0;
  if (text.size() >= size) return text.substr(0, size);
  // An empty text may have no bytes at all (an SF-KEY without key): nothing to copy then.
  if (!text.empty()) std::memcpy(g.field_text.data(), text.data(), text.size());
  std::memset(g.field_text.data() + text.size(), ' ', size - text.size());
  return std::string_view(g.field_text.data(), size);
}

// "1,234,567" into `out`, which has room for 13 characters; returns the length.
size_t grouped_number(uint32_t number, char* out) {
  char digits[10];
  size_t length = static_cast<size_t>(std::to_chars(digits, digits + 10, number).ptr - digits);
  size_t at = 0;
  for (size_t i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) out[at++] = ',';
    out[at++] = digits[i];
  }
  return at;
}

// Counts a record written; every 17th shows the count with "%c %10s\r" on the console.
void count_record(Synthor& s) {
  GenerateState& g = s.generate;
  uint32_t count = ++g.records_created;
  if (count % 17 != 0) return;
  char number[13];
  size_t length = grouped_number(count, number);
  g.progress_text.assign(number, length);
  char line[16];
  line[0] = s.status.progress_char;
  line[1] = ' ';
  size_t pad = length < 10 ? 10 - length : 0;
  std::memset(line + 2, ' ', pad);
  std::memcpy(line + 2 + pad, number, length);
  line[2 + pad + length] = '\r';
  s.host.standard_error().write(std::string_view(line, 3 + pad + length));
}

}  // namespace

std::span<const OutputType> output_types() { return kOutputTypes; }

int32_t find_output_type(Synthor& s, std::string_view name) {
  for (int32_t index = 0; index < kOutputTypeCount; ++index) {
    if (kOutputTypes[index].writer == nullptr) break;
    if (name == kOutputTypes[index].name) return index;
  }
  add_error(s, "Unknown OUTPUT TYPE: %s", std::string(name).c_str());
  end_run(s, kLevelLoad);
}

const char* output_type_text(Synthor& s, int32_t index) {
  if (index < 0 || index >= kOutputTypeCount) {
    add_error(s, "Output type out of bounds (%d)", index);
    end_run(s, kLevelInternal);
  }
  return kOutputTypes[index].description;
}

void write_output(Synthor& s, int32_t type, FILE_DEF* output, int32_t width, int request,
                  std::string_view text) {
  if (output_missing(output)) {
    add_error(s, "Output handle NULL (%d)", type);
    end_run(s, kLevelInternal);
  }
  if (request < kBeginRecord || request > kEndFile) {
    add_error(s, "Unknown Output action (%d)", request);
    end_run(s, kLevelInternal);
  }
  if (type < 0 || type >= kOutputTypeCount) {
    add_error(s, "Output type out of bounds (%d)", type);
    end_run(s, kLevelInternal);
  }
  kOutputTypes[type].writer(s, output, field_text(s.generate, width, text), request);
  if (request == kEndRecord) count_record(s);
}

void check_output_types(Synthor& s) { check_output_types(s, kOutputTypes); }

void check_output_types(Synthor& s, std::span<const OutputType> table) {
  int index = 0;
  for (const OutputType& type : table) {
    if (type.writer == nullptr) break;
    if (type.writer(s, nullptr, "@@@@@@@@@@", 6) != "e1") {
      add_error(s, "OUTPUT TYPE function does not return error: (%d) %s", index, type.name);
      end_run(s, kLevelInternal);
    }
    for (int request = kBeginRecord; request <= kEndFile; ++request) {
      if (type.writer(s, nullptr, kCheckMarker, request) != "e3") {
        add_error(s, "OUTPUT TYPE function cannot interpret request %d (%s)", request, type.name);
        end_run(s, kLevelInternal);
      }
    }
    if (type.writer(s, nullptr, "", kOutputName) != type.name) {
      add_error(s, "Inconsistency in OUTPUT TYPE registration: (%d) %s", index, type.name);
      end_run(s, kLevelInternal);
    }
    ++index;
  }
}

}  // namespace synthor
