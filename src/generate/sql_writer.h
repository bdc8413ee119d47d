#pragma once
// The SQL output type: a script that makes the database's table and fills it, in one
// transaction, in the SQL that both SQLite and PostgreSQL read.
//
//   BEGIN;
//   CREATE TABLE "ORDERS" (
//     "ORDER_NO" VARCHAR(5),
//     "CUSTOMER" VARCHAR(4),
//     "NOTE" VARCHAR(20),
//     PRIMARY KEY ("ORDER_NO"),
//     FOREIGN KEY ("CUSTOMER") REFERENCES "CUSTOMER" ("CUST_NO")
//   );
//   INSERT INTO "ORDERS" VALUES ('1','7','it''s due');
//   COMMIT;
//
// A column per field of the output order, as wide as the field (a foreign key as its KEY).
// The KEY is the primary key when it is a column. A foreign key is declared when the KEY it
// refers to is a column of its table, unless the records of that database are all made after
// this database's (its families come later in the execution order): such a key is always
// NULL, and declaring it would need the other table first. Values are trimmed like COMMA's
// and written as string literals; a foreign key that carries no key is NULL. Names are
// quoted identifiers. The file is UTF-8 (see value_quoting.h); a run that ends early leaves
// the file without its COMMIT, so loading it keeps nothing.
#include <cstdint>
#include <string_view>

namespace synthor {

struct Synthor;
struct DB_DEF;
struct FILE_DEF;
struct FieldText;
class OutputBuffer;

// The CREATE TABLE statement of the database, from "CREATE TABLE" to its ");" and line end;
// returns its number of lines. The SQL file holds it after its BEGIN, and a CSV run writes
// it into a file of its own beside each CSV file.
uint32_t put_create_table(const Synthor& s, OutputBuffer& out, const DB_DEF& db);

// The writer of the output type table.
std::string_view sql_writer(Synthor& s, FILE_DEF* output, FieldText text, int request);

}  // namespace synthor
