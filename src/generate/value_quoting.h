#pragma once
// Values and names written so that CSV readers and SQL loaders give back exactly the bytes
// written.
#include <string_view>

#include "generate/output_buffer.h"

namespace synthor {

// Whether a CSV field needs double quotes for a reader to give the value back: it holds a
// comma, a double quote, a carriage return or a line feed, begins or ends with a blank, is
// empty (loaders read an unquoted empty field as no value at all) or is "\." (which one
// loader takes, standing alone on a line, as the end of its data).
bool csv_needs_quotes(std::string_view value);
// Appends the value as a CSV field: unchanged, or in double quotes with every double quote
// doubled when csv_needs_quotes says so.
void put_csv_value(OutputBuffer& out, std::string_view value);
// Appends the value as an SQL string literal: in single quotes, every single quote doubled.
// Nothing else is special in a standard literal, backslashes and line ends included.
void put_sql_literal(OutputBuffer& out, std::string_view value);
// Appends a name as an SQL identifier in double quotes (every double quote doubled), so that
// no name is taken for a reserved word and its letters keep their case.
void put_sql_identifier(OutputBuffer& out, std::string_view name);

}  // namespace synthor
