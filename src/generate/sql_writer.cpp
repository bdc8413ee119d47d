/*
 * Writes a database as an SQL script, one request at a time. The begin-file request opens the
 * transaction and puts the table through put_create_table, each record becomes an INSERT built up
 * over its begin, field and end requests, and the end-file request commits. Between calls the
 * state lives in the output's buffer, whose fields_written places the commas, and in the line
 * count of the FILE_DEF.
 */
#include "generate/sql_writer.h"

#include <algorithm>
#include <charconv>

#include "core/context.h"
#include "generate/output_files.h"
#include "generate/output_types.h"
#include "generate/value_quoting.h"
#include "generate/writer_support.h"

namespace synthor {
namespace {

// The top-level database in whose families the records of `db` are made.
const DB_DEF* family_head(const DB_DEF* db) {
  while (db->pf_field != nullptr && db->pf_field->ref_db != nullptr) db = db->pf_field->ref_db;
  return db;
}

// Whether every record of `ref` is made after the last record of `db`.
bool made_after(const SchemaState& schema, const DB_DEF& db, const DB_DEF& ref) {
  // Whole families are compared, by the place of their top-level databases in the execution order.
  // ORDERS under CUSTOMER counts as CUSTOMER, so an AGENT that comes later is made after it. Two
  // databases of one family share a place, which gives false, as does a head that is not in the
  // order.
  const std::vector<DB_DEF*>& order = schema.execution_order;
  auto own = std::find(order.begin(), order.end(), family_head(&db));
  auto other = std::find(order.begin(), order.end(), family_head(&ref));
  return own != order.end() && other != order.end() && other > own;
}

bool is_column(const DB_DEF& db, const FIELD_DEF* field) {
  return std::find(db.output_order.begin(), db.output_order.end(), field) !=
         db.output_order.end();
}

bool declares_reference(const Synthor& s, const DB_DEF& db, const FIELD_DEF& field) {
  if (field.kind != kPrimaryKeyField && field.kind != kSecondaryKeyField) return false;
  // The null test must come first, as is_column is given the referenced database itself.
  if (field.ref_db == nullptr || !is_column(*field.ref_db, field.ref_key)) return false;
  return !made_after(s.schema, db, *field.ref_db);
}

void put_number(OutputBuffer& out, int32_t number) {
  // An int32_t takes 11 characters at most, sign included. to_chars writes no terminator, so the
  // length comes from the end pointer.
  char digits[16];
  out.append(std::string_view(digits, std::to_chars(digits, digits + 16, number).ptr - digits));
}

}  // namespace

uint32_t put_create_table(const Synthor& s, OutputBuffer& out, const DB_DEF& db) {
  // The shards of a run each create the table where none of them has yet.
  out.append(s.generate.shard.count > 1 ? "CREATE TABLE IF NOT EXISTS " : "CREATE TABLE ");
  put_sql_identifier(out, db.name);
  out.append(" (\n");
  // Starts at 1 for the CREATE TABLE line, and next_line adds one per column or key; the closing
  // line is added on return. Five columns, a primary key and two foreign keys give 1 + 8 + 1 = 10.
  uint32_t lines = 1;
  auto next_line = [&] {
    if (lines > 1) out.append(",\n");
    out.append("  ");
    ++lines;
  };
  for (const FIELD_DEF* field : db.output_order) {
    next_line();
    put_sql_identifier(out, field->name);
    out.append(" VARCHAR(");
    bool key_link = field->kind == kPrimaryKeyField || field->kind == kSecondaryKeyField;
    // A foreign key holds values of the KEY it refers to, so it takes that KEY's width.
    put_number(out, key_link && field->ref_key != nullptr ? field->ref_key->size : field->size);
    out.put(')');
  }
  if (is_column(db, db.key_field)) {
    next_line();
    out.append("PRIMARY KEY (");
    put_sql_identifier(out, db.key_field->name);
    out.put(')');
  }
  for (const FIELD_DEF* field : db.output_order) {
    if (!declares_reference(s, db, *field)) continue;
    next_line();
    out.append("FOREIGN KEY (");
    put_sql_identifier(out, field->name);
    out.append(") REFERENCES ");
    put_sql_identifier(out, field->ref_db->name);
    out.append(" (");
    put_sql_identifier(out, field->ref_key->name);
    out.put(')');
  }
  out.append("\n);\n");
  return lines + 1;
}

std::string_view sql_writer(Synthor& s, FILE_DEF* output, FieldText text, int request) {
  if (const char* answer = writer_answer("SQL", output, request)) return answer;
  OutputBuffer& out = output_buffer(s, *output);
  switch (request) {
    case kBeginRecord: {
      guard_free_space(s, *output, out);
      out.append("INSERT INTO ");
      put_sql_identifier(out, output_database(s, out, "sql_writer").name);
      out.append(" VALUES (");
      out.fields_written = 0;
      break;
    }
    case kField: {
      // The comma goes before every field but the first, so none is left before the closing
      // bracket.
      if (++out.fields_written > 1) out.put(',');
      // Only a missing key becomes NULL; an empty value is still written as ''.
      if (text.no_key) {
        out.append("NULL");
      } else {
        put_sql_literal(out, trim_view(text.value));
      }
      break;
    }
    case kEndRecord:
      out.append(");\n");
      ++output->line_count;
      out.fields_written = 0;
      end_of_output(s, *output, out);
      break;
    case kBeginFile:
      out.append("BEGIN;\n");
      // The 1 is for the BEGIN line.
      output->line_count += 1 + put_create_table(s, out, output_database(s, out, "sql_writer"));
      out.fields_written = 0;
      end_of_output(s, *output, out);
      break;
    default:  // end file
      out.append("COMMIT;\n");
      ++output->line_count;
      end_of_output(s, *output, out);
      break;
  }
  return "";
}

}  // namespace synthor
