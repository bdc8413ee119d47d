#pragma once
// The CSV output type: a header line with the field names of the database's output order,
// then one line per record, each value trimmed and quoted as CSV readers need it; every line
// ends with a carriage return and a line feed. The file is UTF-8 (see value_quoting.h). Beside
// it, a CSV run writes its table's CREATE TABLE statement (see output_types.h).
#include <string_view>

namespace synthor {

struct Synthor;
struct FILE_DEF;
struct FieldText;

// The writer of the output type table. A foreign key that carries no key is written as an
// empty field without quotes (a loader's missing value); every other empty value as "".
std::string_view csv_writer(Synthor& s, FILE_DEF* output, FieldText text, int request);

}  // namespace synthor
