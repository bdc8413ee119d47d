/*
 * Checks the texts, list values and records that the allocation functions make, and the report
 * each gives when the host refuses. A refusal is armed with host.fail_allocation() under the name
 * the code asks with. The failing call then runs inside ends(), whose result is compared with the
 * level that ends the run, and rows() is compared with the stored report.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

// The out-of-memory report as stored: its frame characters become blanks.
Rows out_of_memory_rows(const std::string& allocation) {
  // The frame is 54 wide, the 52 of the rule and two corners. In the middle row each side's blank
  // run is one longer than in the report, 14 and 15, as the vertical bars become blanks too.
  std::string frame(54, ' ');
  return {frame, std::string(14, ' ') + "O U T   O F   M E M O R Y" + std::string(15, ' '), frame,
          "Tried to allocate " + allocation};
}

using RecordsTest = testing::SynthorTest;

TEST_F(RecordsTest, GetTextLine) {
  std::string empty = get_text_line(s, 10, "");
  EXPECT_EQ(empty, "");
  // Assigning the empty text must not give up the room reserved before it.
  EXPECT_GE(empty.capacity(), 10u);
  EXPECT_EQ(get_text_line(s, 0, "ABC"), "ABC");
  EXPECT_EQ(get_text_line(s, 0, ""), "");
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(RecordsTest, GetTextLineWithoutSizeOrTextIsInternal) {
  EXPECT_EQ(ends([&] { get_text_line(s, 0, nullptr); }), 3);
  EXPECT_EQ(rows(),
            (Rows{" * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *",
                  "Occurred in function: get_text_line()", "Neither size nor text specified"}));
}

// The request is the size plus the end mark, and never less than 2.
TEST_F(RecordsTest, GetTextLineOutOfMemoryNamesTheRequest) {
  struct Case {
    size_t size;
    const char* text;
    std::string allocation;
  };
  // 3 + 1 is 4 and 10 + 1 is 11, while 0 + 1 is raised to 2.
  const Case cases[] = {
      {0, "ABC", "TEXT (4)"},
      {10, "", "TEXT (11)"},
      {0, "", "TEXT (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allocation);
    // The cases share one run state, so the rows of the case before are blanked first.
    s.errors.rows.fill("");
    host.fail_allocation("TEXT");
    EXPECT_EQ(ends([&] { get_text_line(s, c.size, c.text); }), 2);
    EXPECT_EQ(rows(), out_of_memory_rows(c.allocation));
  }
}

TEST_F(RecordsTest, AppendValueKeepsOrder) {
  ValueList list;
  VAL_DEF& first = append_value(s, list, "@CHOICE", "RED");
  EXPECT_EQ(&first, &list.front());
  append_value(s, list, "@CHOICE", "GREEN");
  append_value(s, list, "@CHOICE", "BLUE");
  VAL_DEF& fourth = append_value(s, list, "@CHOICE", "");
  fourth.number = 7;

  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(&first, &list.front());  // elements stay where they are as the list grows
  std::vector<std::string> texts;
  std::vector<int32_t> numbers;
  for (const VAL_DEF& value : list) {
    texts.push_back(value.text);
    numbers.push_back(value.number);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"RED", "GREEN", "BLUE", ""}));
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 0, 0, 7}));
}

TEST_F(RecordsTest, AppendValueOutOfMemory) {
  struct Case {
    std::string fail;
    std::string allocation;
  };
  // The record's own name is asked for first and stops the first case. The second gets past it and
  // fails in the copy of "GREEN", 5 + 1 bytes.
  const Case cases[] = {
      {"@CHOICE - VAL_DEF", "@CHOICE - VAL_DEF (" + std::to_string(sizeof(VAL_DEF)) + ")"},
      {"TEXT", "TEXT (6)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    s.errors.rows.fill("");
    ValueList list;
    // Added before the refusal is armed, so that the size check below shows that a failed append
    // leaves the earlier value alone in the list.
    append_value(s, list, "@CHOICE", "RED");
    host.fail_allocation(c.fail);
    EXPECT_EQ(ends([&] { append_value(s, list, "@CHOICE", "GREEN"); }), 2);
    EXPECT_EQ(rows(), out_of_memory_rows(c.allocation));
    EXPECT_EQ(list.size(), 1u);
  }
}

// A record kind whose members have no initialisers of their own.
struct PlainRecord {
  int32_t number;
  uint8_t flag;
  PlainRecord* next;
  char name[8];
};

TEST_F(RecordsTest, AllocateGivesAZeroFilledRecordOrReportsTheKind) {
  // std::make_unique<T>() value-initialises, which zeroes these members; a plain new T would leave
  // them indeterminate.
  std::unique_ptr<PlainRecord> record = allocate<PlainRecord>(s, "PLAIN_DEF");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->number, 0);
  EXPECT_EQ(record->flag, 0);
  EXPECT_EQ(record->next, nullptr);
  // The explicit length compares all eight bytes; without it the string would end at the first
  // zero.
  EXPECT_EQ(std::string(record->name, sizeof record->name), std::string(8, '\0'));

  host.fail_allocation("PLAIN_DEF");
  EXPECT_EQ(ends([&] { allocate<PlainRecord>(s, "PLAIN_DEF"); }), 2);
  EXPECT_EQ(rows(), out_of_memory_rows("PLAIN_DEF (" + std::to_string(sizeof(PlainRecord)) + ")"));
}

}  // namespace
}  // namespace synthor
