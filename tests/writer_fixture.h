#pragma once
// A loaded and ordered schema whose database files are written with the values a test gives,
// along both paths of a record to its file: part by part through write_output (begin record,
// a field request per field, end record) and whole through write_output_record, the way the
// record generator writes them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "generate/generate_state.h"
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

  enum Path { kFieldByField, kWholeRecords };

  // What writing a database's file along one path gave.
  struct Written {
    std::string text;      // the file
    uint32_t lines = 0;    // its line count
    uint32_t records = 0;  // the records it added to records_created
  };

  // Writes the database's file with these records along one path.
  Written write_along(Path path, const std::string& name, const std::vector<Record>& records) {
    DB_DEF& d = db(name);
    uint32_t records_before = s.generate.records_created;
    FILE_DEF& file = open_output_file(s, d.file_name, &d);
    write_output(s, d.output_type, &file, 0, kBeginFile, "");
    std::vector<OutputField> fields;
    for (const Record& record : records) {
      fields.clear();
      for (size_t i = 0; i < d.output_order.size(); ++i) {
        const FIELD_DEF& f = *d.output_order[i];
        bool key_link = f.kind == kPrimaryKeyField || f.kind == kSecondaryKeyField;
        bool no_key = record.at(i) == kNoKey;
        std::string_view value = record.at(i);
        if (no_key) value = "";
        fields.push_back(OutputField{key_link ? f.ref_key->size : f.size, value, no_key});
      }
      if (path == kWholeRecords) {
        write_output_record(s, d.output_type, &file, fields);
        continue;
      }
      write_output(s, d.output_type, &file, 0, kBeginRecord, "");
      for (const OutputField& field : fields) {
        write_output(s, d.output_type, &file, field.width, kField, field.text, field.no_key);
      }
      write_output(s, d.output_type, &file, 0, kEndRecord, "");
    }
    write_output(s, d.output_type, &file, 0, kEndFile, "");
    Written written;
    written.lines = file.line_count;
    close_output_file(s, file);
    written.text = host.file_content("C:\\WORK\\" + d.file_name).value_or("<no file>");
    written.records = s.generate.records_created - records_before;
    return written;
  }

  // Writes the database's file along both paths and expects the same file, line count and
  // record count from each; the file's text, its line count in `lines`.
  std::string write(const std::string& name, const std::vector<Record>& records) {
    Written by_field = write_along(kFieldByField, name, records);
    Written whole = write_along(kWholeRecords, name, records);
    EXPECT_EQ(by_field.text, whole.text) << name << ": field by field, then whole records";
    EXPECT_EQ(by_field.lines, whole.lines) << name << ": lines";
    EXPECT_EQ(by_field.records, records.size()) << name << ": records, field by field";
    EXPECT_EQ(whole.records, records.size()) << name << ": records, whole";
    lines = by_field.lines;
    return by_field.text;
  }

  uint32_t lines = 0;  // the line count of the file written last
};

}  // namespace synthor::testing
