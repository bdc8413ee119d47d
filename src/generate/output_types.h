#pragma once
// The output types that write database files, reached through one entry, write_output.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/progress.h"
#include "generate/generate_state.h"
#include "schema/output_type_names.h"

namespace synthor {

struct Synthor;
struct DB_DEF;
struct FILE_DEF;
class OutputBuffer;

enum OutputRequest : int {
  kOutputName = 0,
  kBeginRecord = 1,
  kField = 2,
  kEndRecord = 3,
  kBeginFile = 4,
  kEndFile = 5,
};

// The field text of a request: the value cut to the field's width, followed by `fill`
// blanks that make it exactly as wide as the field. Writers that strip blanks at the end
// take the value alone and so never copy the filling.
struct FieldText {
  std::string_view value;
  size_t fill = 0;
  bool no_key = false;  // a foreign key that carries no key (see OutputField)
};

// A writer answers one request for an output file (none for the self-check): its name for
// kOutputName, "e3" for kBeginRecord to kEndFile without an open output (nothing written),
// "e1" for any other code, else a text that callers do not use.
using OutputWriter = std::string_view (*)(Synthor& s, FILE_DEF* output, FieldText text,
                                          int request);

// Writes a whole record to an open output: exactly what begin record, one field request per
// field and end record give, without a call per field.
using RecordWriter = void (*)(Synthor& s, FILE_DEF& output, std::span<const OutputField> fields);

// Writes the table of a database for a loader, as SQL: for an output type whose files do not
// describe their table themselves. Returns the number of lines written.
using SchemaWriter = uint32_t (*)(const Synthor& s, OutputBuffer& out, const DB_DEF& db);

struct OutputType {
  const char* name;
  const char* description;
  OutputWriter writer;  // an entry without one ends the table
  RecordWriter record;  // none: records go through the writer part by part
  SchemaWriter schema;  // none: no schema file
  // How its files show a value, and so which keys of a database are the same key.
  KeyForm key_form = KeyForm::kExact;
};

// The table in its order (COMMA first); an index into it is what a database keeps.
std::span<const OutputType> output_types();

// The schema file of a database whose output type has a schema writer: the name of its
// output file with ".SQL" appended ("ORDERS.CSV" gives "ORDERS.CSV.SQL"), so that it stands
// beside the file it describes and no other output file of the run has its name. Empty for
// the other output types; an index outside the table ends the run (level 3).
std::string schema_file_name(Synthor& s, const DB_DEF& db);
// Writes the schema file of the database, whose name schema_file_name gives, and closes it.
// A failed write ends the run (level 2).
void write_schema_file(Synthor& s, const DB_DEF& db);

// Sends one part of a database's output through its output type. The text is cut or filled
// with blanks to exactly `width` characters (at most 512) before the writer gets it. A
// missing output, an unknown request or an index outside the table ends the run (level 3).
// Every end record counts in records_created, and every 17th shows the count on the console.
// `no_key` marks a field request of a foreign key that carries no key, which CSV and SQL
// write as a NULL.
void write_output(Synthor& s, int32_t type, FILE_DEF* output, int32_t width, int request,
                  std::string_view text, bool no_key = false);

// Sends a whole record through its output type: the same bytes, counts and progress as
// begin record, a field request per field and end record through write_output.
void write_output_record(Synthor& s, int32_t type, FILE_DEF* output,
                         std::span<const OutputField> fields);

// Counts a record written in records_created; every 17th shows the count on the console. The
// writers call it at the end of every record.
inline void count_written_record(Synthor& s) {
  uint32_t count = ++s.generate.records_created;
  if (count % 17 == 0) {
    show_record_count(s, count);
    // A shard's worker: the count that the one progress line of the whole run adds up.
    if (s.generate.shard.worker) s.generate.shard_workers.workers->set_count(count);
  }
}

// The start-up self-check of the output type table: a writer that breaks the request
// protocol ends the run (level 3).
void check_output_types(Synthor& s);
void check_output_types(Synthor& s, std::span<const OutputType> table);

}  // namespace synthor
