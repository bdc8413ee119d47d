#pragma once
// Values and names written so that CSV readers and SQL loaders give back exactly the text
// written. The values are code page 437 bytes; these files hold them as UTF-8, the encoding
// today's loaders read, each byte above 127 as the character it stands for. A value cut to
// its field's width in bytes is so cut to the same width in characters, as VARCHAR(n)
// counts. The quoting decisions hold for the UTF-8 text too, since a UTF-8 sequence holds
// no byte below 128.
#include <string_view>

#include "generate/output_buffer.h"

namespace synthor {

// Appends the code page 437 text as UTF-8.
void put_utf8(OutputBuffer& out, std::string_view text);
// Whether a CSV field needs double quotes for a reader to give the value back: it holds a
// comma, a double quote, a carriage return or a line feed, begins or ends with a blank, is
// empty (loaders read an unquoted empty field as no value at all) or is "\." (which one
// loader takes, standing alone on a line, as the end of its data).
bool csv_needs_quotes(std::string_view value);
// Appends the value as a CSV field in UTF-8: unchanged, or in double quotes with every
// double quote doubled when csv_needs_quotes says so.
void put_csv_value(OutputBuffer& out, std::string_view value);
// Appends the value as an SQL string literal in UTF-8: in single quotes, every single quote
// doubled. Nothing else is special in a standard literal, backslashes and line ends included.
void put_sql_literal(OutputBuffer& out, std::string_view value);
// Appends a name as an SQL identifier in double quotes (every double quote doubled), so that
// no name is taken for a reserved word and its letters keep their case.
void put_sql_identifier(OutputBuffer& out, std::string_view name);

}  // namespace synthor
