/*
 * Loads small table files through table_file_command and checks the echoed header lines, the
 * resulting name and value count, and what a refused allocation leaves behind. The fixture stores
 * the content as A.TBL first, because the command opens and reads the file at once.
 */
#include "lists/table_files.h"

#include <gtest/gtest.h>

#include "core/format.h"
#include "core/print.h"
#include "fixture.h"
#include "paths/file_opening.h"

namespace synthor::testing {
namespace {

class TableFilesTest : public SynthorTest {
 protected:
  void SetUp() override { start(); }

  void load_table(const std::string& content, const std::string& command) {
    host.write_file("A.TBL", content);
    table_file_command(s, command, [](Synthor& s, std::string_view name) -> FILE_DEF& {
      return open_input_file(s, name);
    });
  }
};

TEST_F(TableFilesTest, EchoLinesOfTheHeaderAreEchoedAlsoAsTheLastHeaderLine) {
  // The second @ECHO stands directly before @VALUE, so it is read with the end-of-header flag
  // already set; load_header must still handle it, since the name is known by then.
  load_table(
      "SYNTHOR VERSION 1.01\n"
      "@ECHO, \"first line\"\n"
      "@TABLE NAME, A\n"
      "@ECHO, \"last line\"\n"
      "@VALUE\n"
      "1\n"
      "2\n",
      "@TABLEFILE,A.TBL");
  ASSERT_EQ(1u, s.lists.tables.size());
  const std::string& console = host.captured_error();
  size_t first = console.find(format(" \r%-78s\n", "first line"));
  size_t last = console.find(format(" \r%-78s\n", "last line"));
  ASSERT_NE(std::string::npos, first);
  ASSERT_NE(std::string::npos, last);
  EXPECT_LT(first, last);
}

// The command may give the table the name its file gives it: that is no other table.
TEST_F(TableFilesTest, TheCommandMayNameTheTableAsItsFileDoes) {
  // The table is already in the list when its header is read, so set_table_name must skip the
  // table itself when it looks for duplicates.
  load_table("SYNTHOR VERSION 1.01\n@TABLE NAME, A\n@VALUE\n1\n2\n", "@TABLEFILE,A.TBL,A");
  ASSERT_EQ(1u, s.lists.tables.size());
  EXPECT_EQ("A", s.lists.tables[0]->name);
  EXPECT_EQ(2u, s.lists.tables[0]->value_count);
  EXPECT_EQ(std::string(), host.captured_output());
}

TEST_F(TableFilesTest, ATableThatCannotBeAllocatedIsNamed) {
  host.fail_allocation("TABLE_DEF");
  EXPECT_EQ(2, ends([&] {
    load_table("SYNTHOR VERSION 1.01\n@TABLE NAME, A\n@VALUE\n1\n2\n", "@TABLEFILE,A.TBL");
  }));
  std::string expected = "Tried to allocate TABLE_DEF (";
  ASSERT_GE(rows().size(), 4u);
  EXPECT_EQ(expected, rows()[3].substr(0, expected.size()));
  // The allocation comes before the push, so its failure adds no entry.
  EXPECT_TRUE(s.lists.tables.empty());
}

}  // namespace
}  // namespace synthor::testing
