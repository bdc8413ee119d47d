#pragma once
// A loaded and ordered schema whose database files are written through write_output the way
// the record generator writes them, with the values a test gives.
#include <string>
#include <vector>

#include "generate/output_files.h"
#include "generate/output_types.h"
#include "schema/schema_state.h"
#include "schema_fixture.h"

namespace synthor::testing {

class WriterTest : public SchemaTest {
 protected:
  void SetUp() override { start(); }

  // One record: a value for each field of the output order. A foreign key written as
  // kNoKey carries no key entry.
  using Record = std::vector<std::string>;
  static constexpr const char* kNoKey = "\x01no key";

  // Writes the database's file with these records; the file's text.
  std::string write(const std::string& name, const std::vector<Record>& records) {
    DB_DEF& d = db(name);
    FILE_DEF& file = open_output_file(s, d.file_name, &d);
    write_output(s, d.output_type, &file, 0, kBeginFile, "");
    for (const Record& record : records) {
      write_output(s, d.output_type, &file, 0, kBeginRecord, "");
      for (size_t i = 0; i < d.output_order.size(); ++i) {
        FIELD_DEF& f = *d.output_order[i];
        bool key_link = f.kind == kPrimaryKeyField || f.kind == kSecondaryKeyField;
        bool no_key = record.at(i) == kNoKey;
        std::string value = no_key ? "" : record.at(i);
        write_output(s, d.output_type, &file, key_link ? f.ref_key->size : f.size, kField, value,
                     no_key);
      }
      write_output(s, d.output_type, &file, 0, kEndRecord, "");
    }
    write_output(s, d.output_type, &file, 0, kEndFile, "");
    lines = file.line_count;
    close_output_file(s, file);
    return host.file_content("C:\\WORK\\" + d.file_name).value_or("<no file>");
  }

  uint32_t lines = 0;  // the line count of the file written last
};

}  // namespace synthor::testing
