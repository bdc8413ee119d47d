/*
 * Writes values to an output buffer as CSV fields, SQL literals or SQL identifiers. All three end
 * in put_utf8, which copies runs of ASCII bytes whole and translates each byte above 127 on its
 * own. Quotes are looked for in the code page 437 bytes, before translation.
 */
#include "generate/value_quoting.h"

#include <array>

#include "host/cp437.h"

namespace synthor {
namespace {

// The bytes that a CSV field cannot hold without quotes.
constexpr std::array<bool, 256> kCsvSpecial = [] {
  std::array<bool, 256> special{};
  for (unsigned char c : {',', '"', '\r', '\n'}) special[c] = true;
  return special;
}();

// The value between two `quote` characters, each `quote` inside it doubled.
void put_quoted(OutputBuffer& out, std::string_view value, char quote) {
  out.put(quote);
  // With single quotes, it's goes out as it' in the first pass, then the second quote, and the
  // loop goes on with s.
  for (size_t at = value.find(quote); at != std::string_view::npos; at = value.find(quote)) {
    put_utf8(out, value.substr(0, at + 1));
    out.put(quote);
    value.remove_prefix(at + 1);
  }
  put_utf8(out, value);
  out.put(quote);
}

}  // namespace

void put_utf8(OutputBuffer& out, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 128) continue;
    out.append(text.substr(start, i - start));
    out.append(cp437_to_utf8(c));
    start = i + 1;
  }
  out.append(text.substr(start));
}

bool csv_needs_quotes(std::string_view value) {
  // The test for empty comes first, since front() and back() need at least one character.
  if (value.empty() || value.front() == ' ' || value.back() == ' ' || value == "\\.") return true;
  for (char c : value) {
    // Where char is signed, a byte above 127 would be a negative index without the cast.
    if (kCsvSpecial[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

void put_csv_value(OutputBuffer& out, std::string_view value) {
  if (csv_needs_quotes(value)) {
    put_quoted(out, value, '"');
  } else {
    put_utf8(out, value);
  }
}

void put_sql_literal(OutputBuffer& out, std::string_view value) { put_quoted(out, value, '\''); }

void put_sql_identifier(OutputBuffer& out, std::string_view name) { put_quoted(out, name, '"'); }

}  // namespace synthor
