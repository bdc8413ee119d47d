#include "generate/value_quoting.h"

#include <array>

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
  for (size_t at = value.find(quote); at != std::string_view::npos; at = value.find(quote)) {
    out.append(value.substr(0, at + 1));
    out.put(quote);
    value.remove_prefix(at + 1);
  }
  out.append(value);
  out.put(quote);
}

}  // namespace

bool csv_needs_quotes(std::string_view value) {
  if (value.empty() || value.front() == ' ' || value.back() == ' ' || value == "\\.") return true;
  for (char c : value) {
    if (kCsvSpecial[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

void put_csv_value(OutputBuffer& out, std::string_view value) {
  if (csv_needs_quotes(value)) {
    put_quoted(out, value, '"');
  } else {
    out.append(value);
  }
}

void put_sql_literal(OutputBuffer& out, std::string_view value) { put_quoted(out, value, '\''); }

void put_sql_identifier(OutputBuffer& out, std::string_view name) { put_quoted(out, name, '"'); }

}  // namespace synthor
