/*
 * Turns requests for files, records and fields into the bytes of the COMMA and FIXEDLENGTH
 * formats, and reaches the CSV and SQL writers through the same table, indexed by output type.
 * write_output checks its arguments and sends one request to the type's writer;
 * write_output_record writes a whole record in one call where the type has a function for it and
 * otherwise goes part by part. For the two formats written here, free space is checked before a
 * record's first byte and its end is marked after the newline.
 */
#include "generate/output_types.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <iterator>

#include "core/context.h"
#include "core/errors.h"
#include "core/program_title.h"
#include "core/progress.h"
#include "core/status_state.h"
#include "datatypes/registry.h"
#include "generate/csv_writer.h"
#include "generate/output_files.h"
#include "generate/sql_writer.h"
#include "generate/writer_support.h"

namespace synthor {
namespace {

// A COMMA field: a comma unless it is the record's first, the value without white space at
// either end between double quotes.
inline void comma_field(OutputBuffer& out, std::string_view text, bool first) {
  std::string_view value = trim_view(text);
  // Two quotes, and a comma from the second field on: R1 takes 4 bytes as the first field and 5
  // after that. The direct path fills the reserved room and only then advances; without room the
  // same bytes go in piece by piece.
  size_t size = value.size() + (first ? 2 : 3);
  if (char* at = out.room(size)) {
    if (!first) *at++ = ',';
    *at++ = '"';
    copy_bytes(at, value.data(), value.size());
    at[value.size()] = '"';
    out.advance(size);
  } else {
    if (!first) out.put(',');
    out.put('"');
    out.append(value);
    out.put('"');
  }
}

// A FIXEDLENGTH field: the value and the blanks that fill it to its width.
inline void fixed_field(OutputBuffer& out, FieldText text) {
  out.append(text.value);
  out.fill(' ', text.fill);
}

// The end of a record line, counted.
inline void end_line(Synthor& s, FILE_DEF& output, OutputBuffer& out) {
  // end_of_output takes the position it finds as the record's end, so the newline and the line
  // count must both be in place before it.
  out.put('\n');
  ++output.line_count;
  end_of_output(s, output, out);
}

// The program title block and an empty line, their lines counted.
void write_title_block(Synthor& s, FILE_DEF& file, OutputBuffer& out) {
  file.line_count += static_cast<uint32_t>(program_title(s, out));
  out.put('\n');
  ++file.line_count;
  end_of_output(s, file, out);
}

// The first-field flag lives in the run's state, not with the file, so the parts of one COMMA
// record must not be mixed with those of another. The fill of the text is ignored: only the cut to
// the width shows.
std::string_view comma_writer(Synthor& s, FILE_DEF* output, FieldText text, int request) {
  GenerateState& g = s.generate;
  if (const char* answer = writer_answer("COMMA", output, request)) {
    // Without an output a record or file that begins still starts at its first field.
    if (output_missing(output) && (request == kBeginRecord || request == kBeginFile)) {
      g.first_field = true;
    }
    return answer;
  }
  OutputBuffer& out = output_buffer(s, *output);
  switch (request) {
    case kBeginRecord:
      guard_free_space(s, *output, out);
      g.first_field = true;
      break;
    case kField:
      comma_field(out, text.value, g.first_field);
      g.first_field = false;
      break;
    case kEndRecord:
      end_line(s, *output, out);
      g.first_field = true;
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

// Remembers nothing between fields, as their widths alone separate them. A field request returns
// the cut value without its blanks.
std::string_view fixedlength_writer(Synthor& s, FILE_DEF* output, FieldText text,
                                    int request) {
  if (const char* answer = writer_answer("FIXEDLENGTH", output, request)) return answer;
  OutputBuffer& out = output_buffer(s, *output);
  switch (request) {
    case kBeginRecord:
      guard_free_space(s, *output, out);
      break;
    case kField:
      fixed_field(out, text);
      return text.value;
    case kEndRecord:
      end_line(s, *output, out);
      break;
    case kBeginFile:
      write_title_block(s, *output, out);
      break;
    default:  // end file: nothing to write
      break;
  }
  return "";
}

// The text cut to the width (at most 512), and the blanks that fill it up to the width.
FieldText field_text(int32_t width, std::string_view text) {
  // Width 4 with R1 gives R1 and 2 blanks, width 1 gives R, and width 600 is treated as 512. A
  // zero or negative width gives an empty field.
  size_t size = width > 0 ? std::min(static_cast<size_t>(width), kMaxFieldText) : 0;
  if (text.size() >= size) return FieldText{text.substr(0, size), 0};
  return FieldText{text, size - text.size()};
}

// Whole records, with the bytes of begin record, the fields and end record.
void comma_record(Synthor& s, FILE_DEF& output, std::span<const OutputField> fields) {
  OutputBuffer& out = output_buffer(s, output);
  guard_free_space(s, output, out);
  bool first = true;
  for (const OutputField& field : fields) {
    comma_field(out, field_text(field.width, field.text).value, first);
    first = false;
  }
  end_line(s, output, out);
  // Leaves the flag as an end record request would.
  s.generate.first_field = true;
}

void fixedlength_record(Synthor& s, FILE_DEF& output, std::span<const OutputField> fields) {
  OutputBuffer& out = output_buffer(s, output);
  guard_free_space(s, output, out);
  for (const OutputField& field : fields) fixed_field(out, field_text(field.width, field.text));
  end_line(s, output, out);
}

constexpr const char* name_of(OutputTypeIndex index) { return kOutputTypeNames[index].name; }
constexpr const char* description_of(OutputTypeIndex index) {
  return kOutputTypeNames[index].description;
}

// Output type numbers are positions in this table, so the rows must keep the order of
// OutputTypeIndex; the assertion below compares only the number of rows. A null record function
// sends write_output_record through the parts, and a null schema function means no schema file.
constexpr OutputType kOutputTypes[] = {
    {name_of(kCommaOutput), description_of(kCommaOutput), comma_writer, comma_record, nullptr,
     KeyForm::kTrimmed},
    {name_of(kFixedOutput), description_of(kFixedOutput), fixedlength_writer, fixedlength_record,
     nullptr, KeyForm::kFilled},
    {name_of(kCsvOutput), description_of(kCsvOutput), csv_writer, nullptr, put_create_table,
     KeyForm::kTrimmed},
    {name_of(kSqlOutput), description_of(kSqlOutput), sql_writer, nullptr, nullptr,
     KeyForm::kTrimmed},
};
static_assert(std::size(kOutputTypes) == std::size(kOutputTypeNames));

constexpr int32_t kOutputTypeCount = static_cast<int32_t>(std::size(kOutputTypes));

constexpr const char* kSchemaFileEnding = ".SQL";

}  // namespace

std::span<const OutputType> output_types() { return kOutputTypes; }

std::string schema_file_name(Synthor& s, const DB_DEF& db) {
  check_output_type_index(s, db.output_type);
  if (kOutputTypes[db.output_type].schema == nullptr) return "";
  return shard_file_name(s.generate.shard, db.file_name) + kSchemaFileEnding;
}

// Call it only for a type whose schema_file_name is not empty, because the schema function is
// called without a test for null. No begin file request is sent, so this path adds no title block.
void write_schema_file(Synthor& s, const DB_DEF& db) {
  check_output_type_index(s, db.output_type);
  FILE_DEF& file = open_output_file(s, schema_file_name(s, db));
  OutputBuffer& out = output_buffer(s, file);
  file.line_count += kOutputTypes[db.output_type].schema(s, out, db);
  end_of_output(s, file, out);
  close_output_file(s, file);
}

void write_output(Synthor& s, int32_t type, FILE_DEF* output, int32_t width, int request,
                  std::string_view text, bool no_key) {
  if (output_missing(output)) {
    add_error(s, "Output handle NULL (%d)", type);
    end_run(s, kLevelInternal);
  }
  if (request < kBeginRecord || request > kEndFile) {
    add_error(s, "Unknown Output action (%d)", request);
    end_run(s, kLevelInternal);
  }
  check_output_type_index(s, type);
  FieldText field = field_text(width, text);
  field.no_key = no_key;
  kOutputTypes[type].writer(s, output, field, request);
  // Counted after the writer returns: when end_of_output finds a failed write, the run ends before
  // this and the record stays out of the total.
  if (request == kEndRecord) count_written_record(s);
}

void write_output_record(Synthor& s, int32_t type, FILE_DEF* output,
                         std::span<const OutputField> fields) {
  // The type is range-checked before it indexes the table. A bad type or missing output takes the
  // longer path only to be reported by the first write_output, which ends the run there.
  if (type < 0 || type >= kOutputTypeCount || output_missing(output) ||
      kOutputTypes[type].record == nullptr) {
    // The checks and reports of write_output, part by part.
    write_output(s, type, output, 0, kBeginRecord, "");
    for (const OutputField& field : fields) {
      write_output(s, type, output, field.width, kField, field.text, field.no_key);
    }
    write_output(s, type, output, 0, kEndRecord, "");
    return;
  }
  kOutputTypes[type].record(s, *output, fields);
  count_written_record(s);
}

void check_output_types(Synthor& s) { check_output_types(s, kOutputTypes); }

// Called with no output, so a writer has only to answer: e1 to the request 6, e3 to each request
// from begin record to end file, and its own table name to a name request. A row with a null
// writer ends the check, and rows after it are not looked at.
void check_output_types(Synthor& s, std::span<const OutputType> table) {
  int index = 0;
  for (const OutputType& type : table) {
    if (type.writer == nullptr) break;
    if (type.writer(s, nullptr, FieldText{"@@@@@@@@@@"}, 6) != "e1") {
      add_error(s, "OUTPUT TYPE function does not return error: (%d) %s", index, type.name);
      end_run(s, kLevelInternal);
    }
    for (int request = kBeginRecord; request <= kEndFile; ++request) {
      if (type.writer(s, nullptr, FieldText{kCheckMarker}, request) != "e3") {
        add_error(s, "OUTPUT TYPE function cannot interpret request %d (%s)", request, type.name);
        end_run(s, kLevelInternal);
      }
    }
    if (type.writer(s, nullptr, FieldText{}, kOutputName) != type.name) {
      add_error(s, "Inconsistency in OUTPUT TYPE registration: (%d) %s", index, type.name);
      end_run(s, kLevelInternal);
    }
    ++index;
  }
}

}  // namespace synthor
