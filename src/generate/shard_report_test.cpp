/*
 * Checks that a report survives encoding and decoding, and that a shortened or lengthened one is
 * refused. Both tests start from one sample whose values strain the byte form.
 */
#include "generate/shard_report.h"

#include <gtest/gtest.h>

namespace synthor {
namespace {

// Holds the awkward cases: rows with a line end, a trailing space or only a space, an empty file
// name, a negative count, and a record total too large for 32 bits.
ShardReport sample() {
  ShardReport report;
  report.level = 2;
  report.stopped_by = 15;
  report.rows = {"Cannot create records because output file exists:", " ", "a row\nwith 12 "};
  report.records_created = 5000000000ull;
  report.record_counts = {7, 0, 14};
  report.value_counts = {7, -1, 3};
  report.type_uses = {0, 1, 2, 3, 4, 5, 6, 7};
  report.files = {{"C:\\WORK\\A-1.DAT", "w", 12, 4, 0}, {"", "r", 0, 5, 99}};
  report.inherited_lines = {10, 31};
  // The length is given because the text has a zero byte inside; without it the string would end
  // after "traces".
  report.status_text = std::string("traces\0 and bytes \xC9\n", 20);
  report.status_lines = 3;
  return report;
}

TEST(ShardReport, ReadsBackAsWritten) {
  ShardReport in = sample();
  ShardReport out;
  ASSERT_TRUE(decode_shard_report(encode_shard_report(in), out));
  EXPECT_EQ(out.level, in.level);
  EXPECT_EQ(out.stopped_by, in.stopped_by);
  EXPECT_EQ(out.rows, in.rows);
  EXPECT_EQ(out.records_created, in.records_created);
  EXPECT_EQ(out.record_counts, in.record_counts);
  EXPECT_EQ(out.value_counts, in.value_counts);
  EXPECT_EQ(out.type_uses, in.type_uses);
  // Stops the test here on a wrong size, before the elements are indexed.
  ASSERT_EQ(out.files.size(), 2u);
  EXPECT_EQ(out.files[0].name, "C:\\WORK\\A-1.DAT");
  EXPECT_EQ(out.files[0].line_count, 12u);
  EXPECT_EQ(out.files[1].mode, "r");
  EXPECT_EQ(out.files[1].status, 5);
  EXPECT_EQ(out.files[1].paused_position, 99u);
  EXPECT_EQ(out.inherited_lines, in.inherited_lines);
  EXPECT_EQ(out.status_text, in.status_text);
  EXPECT_EQ(out.status_lines, 3u);
}

// A worker that ended while it wrote its report left only a part of it: never a report.
TEST(ShardReport, APartOfAReportIsNone) {
  std::string bytes = encode_shard_report(sample());
  ShardReport out;
  // Tries each shorter length, from no bytes up to a report lacking only its last line end.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(decode_shard_report(bytes.substr(0, cut), out)) << cut;
  }
  EXPECT_FALSE(decode_shard_report(bytes + "x", out));
  EXPECT_FALSE(decode_shard_report("", out));
}

}  // namespace
}  // namespace synthor
