// Output files: what reaches the file through the write buffer, the free-space guard before
// each record, and failed writes.
#include "generate/output_files.h"
#include "paths/file_opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/format.h"
#include "core/tracked_files.h"
#include "fixture.h"
#include "generate/output_types.h"
#include "language/run_settings.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

constexpr int32_t kComma = 0;
constexpr int32_t kFixed = 1;
constexpr uint64_t kRequired = 2097152;                 // the default minimum of every drive
constexpr uint64_t kTitleBytes = 1 + 80 + 80 + 80 + 1;  // the title block and the empty line

std::string title_block() {
  std::string rule(77, '\xC4');
  return "\n\xD6" + rule + "\xB7\n\xBA" + std::string(26, ' ') + "Synthor - (version 1.01)" +
         std::string(27, ' ') + "\xBA\n\xD3" + rule + "\xBD\n" + "\n";
}

Rows error_rows(const Synthor& t) {
  return Rows(t.errors.rows.begin(), t.errors.rows.begin() + used_error_rows(t));
}

// The text of record n of the records below, before it is cut or filled to its width.
std::string value(int n) { return "R" + std::to_string(n); }

class OutputFilesTest : public testing::SynthorTest {
 protected:
  void SetUp() override { start(); }

  FILE_DEF& open(int32_t type, const std::string& name = "OUT.DAT") {
    FILE_DEF& file = open_output_file(s, name);
    write_output(s, type, &file, 0, kBeginFile, "");
    return file;
  }
  // Record n: one field of `width` holding value(n).
  void record(int32_t type, FILE_DEF& file, int n, int32_t width) {
    write_output(s, type, &file, 0, kBeginRecord, "");
    write_output(s, type, &file, width, kField, value(n));
    write_output(s, type, &file, 0, kEndRecord, "");
  }
  // Records `from` to `to`; returns the exit code when they end the run, else -1.
  int records(int32_t type, FILE_DEF& file, int from, int to, int32_t width) {
    return ends([&] {
      for (int n = from; n <= to; ++n) record(type, file, n, width);
    });
  }
  void close(int32_t type, FILE_DEF& file) {
    write_output(s, type, &file, 0, kEndFile, "");
    close_output_file(s, file);
  }
  std::string content(const std::string& name = "C:\\WORK\\OUT.DAT") {
    return host.file_content(name).value_or("<no file>");
  }
  // The lines of records `from` to `to` as FIXEDLENGTH writes them, in `width` characters.
  static std::string fixed_lines(int from, int to, size_t width) {
    std::string text;
    for (int n = from; n <= to; ++n) {
      std::string v = value(n);
      text += v + std::string(width - v.size(), ' ') + "\n";
    }
    return text;
  }
  // The report of too little space; `actual` as "%15s" shows it.
  static Rows below_minimum(const std::string& actual,
                            const std::string& name = "C:\\WORK\\OUT.DAT") {
    return {"Drive C: is below Disk Free amount", "Required Space:       2,097,152",
            "  Actual Space: " + actual, "     File Name: " + name};
  }
};

// Many records, across many blocks of the buffer: every byte arrives in order.
TEST_F(OutputFilesTest, EveryRecordReachesTheFile) {
  const int count = 30000;  // about 3 MB
  FILE_DEF& fixed = open(kFixed, "FIXED.DAT");
  FILE_DEF& comma = open(kComma, "COMMA.DAT");
  for (int n = 1; n <= count; ++n) {
    record(kFixed, fixed, n, 99);
    record(kComma, comma, n, 99);
  }
  close(kFixed, fixed);
  close(kComma, comma);
  std::string comma_lines;
  for (int n = 1; n <= count; ++n) comma_lines += "\"" + value(n) + "\"\n";
  EXPECT_EQ(content("C:\\WORK\\FIXED.DAT"), title_block() + fixed_lines(1, count, 99));
  EXPECT_EQ(content("C:\\WORK\\COMMA.DAT"), title_block() + comma_lines);
  EXPECT_EQ(fixed.line_count, 5u + count);
}

// A file opened without open_output_file gets a buffer too, and any close hands it on.
TEST_F(OutputFilesTest, AnyOpenOutputFileIsBuffered) {
  FILE_DEF& file = create_output_file(s, "OUT.DAT");
  write_output(s, kFixed, &file, 0, kBeginFile, "");
  record(kFixed, file, 1, 4);
  close_file(s, &file);
  EXPECT_EQ(content(), title_block() + "R1  \n");
}

// A stream that the record does not own keeps its place, and gets every record at its end.
TEST_F(OutputFilesTest, StreamOwnedElsewhereGetsEachRecordAtOnce) {
  FILE_DEF& console = s.files.console_output;
  write_output(s, kComma, &console, 0, kBeginFile, "");
  record(kComma, console, 1, 4);
  EXPECT_EQ(host.captured_output(), title_block() + "\"R1\"\n");
  EXPECT_EQ(console.stream, &s.console_output());
}

// A run that ends early closes its files: the records written before are in them, whole.
TEST_F(OutputFilesTest, RecordsBeforeAnEarlyEndStayInTheFile) {
  FILE_DEF& file = open(kFixed);
  EXPECT_EQ(records(kFixed, file, 1, 5, 10), -1);
  EXPECT_EQ(ends([&] { write_output(s, 9, &file, 0, kBeginRecord, ""); }), 3);
  EXPECT_EQ(content(), title_block() + fixed_lines(1, 5, 10));
  EXPECT_EQ(file.status, FileStatus::kClosed);
}

// With every byte written taking free space, the guard stops the run before the same record
// as a look at the free space before every record: before the first record that finds less
// than the minimum.
TEST_F(OutputFilesTest, GuardStopsBeforeTheRecordThatFindsTooLittleSpace) {
  struct Case {
    uint64_t room;  // free bytes above the minimum when the file opens
    int32_t width;  // record lines are width + 1 bytes
    int written;    // records written before the run stops
    std::string actual;
  };
  const Case cases[] = {
      {kTitleBytes + 5 * 100 - 1, 99, 5, "      2,097,151"},  // 6th record: 1 byte short
      {kTitleBytes + 5 * 100, 99, 6, "      2,097,052"},      // 6th: just enough; 7th short
      {kTitleBytes - 1, 99, 0, "      2,097,151"},            // the title block took the room
      // Across blocks of the buffer and the guard's rechecks.
      {kTitleBytes + 10000000, 499, 20001, "      2,096,652"},
      {kTitleBytes + 9999999, 499, 20000, "      2,097,151"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    TestHost fresh;
    Synthor t(fresh);
    start_up(t);
    fresh.set_writes_use_space(true);
    fresh.set_free_bytes('C', kRequired + c.room);
    FILE_DEF& file = open_output_file(t, "OUT.DAT");
    write_output(t, kFixed, &file, 0, kBeginFile, "");
    int code = ends([&] {
      for (int n = 1; n <= c.written + 100; ++n) {
        write_output(t, kFixed, &file, 0, kBeginRecord, "");
        write_output(t, kFixed, &file, c.width, kField, value(n));
        write_output(t, kFixed, &file, 0, kEndRecord, "");
      }
    });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(error_rows(t), below_minimum(c.actual));
    EXPECT_EQ(t.generate.records_created, static_cast<uint32_t>(c.written));
    EXPECT_EQ(fresh.file_content("C:\\WORK\\OUT.DAT"),
              title_block() + fixed_lines(1, c.written, c.width));
  }
}

// Two files on one drive share its free space: the bytes of each count for the other.
TEST_F(OutputFilesTest, GuardCountsEveryFileOfTheDrive) {
  host.set_writes_use_space(true);
  // Room for A1, B1, ... A4 (3 * 80 + 50 bytes) less one byte.
  host.set_free_bytes('C', kRequired + 2 * kTitleBytes + 3 * 80 + 50 - 1);
  FILE_DEF& a = open(kFixed, "A.DAT");
  FILE_DEF& b = open(kFixed, "B.DAT");
  int code = ends([&] {
    for (int n = 1; n <= 20; ++n) {
      record(kFixed, a, n, 49);  // 50 bytes
      record(kFixed, b, n, 29);  // 30 bytes
    }
  });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(rows(), below_minimum("      2,097,151", "C:\\WORK\\B.DAT"));
  EXPECT_EQ(content("C:\\WORK\\A.DAT"), title_block() + fixed_lines(1, 4, 49));
  EXPECT_EQ(content("C:\\WORK\\B.DAT"), title_block() + fixed_lines(1, 3, 29));
}

// Free space that stays as it is: no record is refused, however much is written.
TEST_F(OutputFilesTest, GuardNeverStopsWhenTheFreeSpaceDoesNotShrink) {
  host.set_free_bytes('C', kRequired + 1000);
  FILE_DEF& file = open(kFixed);
  EXPECT_EQ(records(kFixed, file, 1, 60000, 99), -1);  // 6 MB
  close(kFixed, file);
  EXPECT_EQ(content().size(), kTitleBytes + 60000 * 100);
  host.set_free_bytes('C', kRequired - 1);
  EXPECT_EQ(ends([&] { open(kFixed, "NEXT.DAT"); }), 2);
  EXPECT_EQ(rows(), below_minimum("      2,097,151", "C:\\WORK\\NEXT.DAT"));
}

// A failed write is reported once, with its reason, and the file is cut back to the end of
// the last record known to be in it whole: the last one before a block handed on whole.
TEST_F(OutputFilesTest, FailedWriteIsReportedOnceAndTheFileKeepsWholeRecords) {
  constexpr uint64_t kBlock = OutputBuffer::kBlockSize;
  // Records of 100 bytes after the title block; the last one that ends in the first block.
  constexpr int kInFirstBlock = static_cast<int>((kBlock - kTitleBytes) / 100);
  struct Case {
    uint64_t fails_after;  // bytes the file takes before its writes fail
    int records;
    uint32_t written;  // records counted before the run stops
    int kept;          // records left in the file, after the title block; -1: not even that
  };
  const Case cases[] = {
      // All records fit in the buffer: the failure shows when the file is closed, and no
      // record was handed on whole.
      {kTitleBytes + 250, 5, 5, -1},
      // The first full block fails: the run stops at the record that filled it.
      {1000, 5000, kInFirstBlock, -1},
      // The second block fails: the records of the first stay.
      {kBlock + 1000, 6000, (2 * kBlock - kTitleBytes) / 100, kInFirstBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fails_after);
    TestHost fresh;
    Synthor t(fresh);
    start_up(t);
    fresh.fail_write("C:\\WORK\\OUT.DAT", c.fails_after);
    FILE_DEF& file = open_output_file(t, "OUT.DAT");
    write_output(t, kFixed, &file, 0, kBeginFile, "");
    int code = ends([&] {
      for (int n = 1; n <= c.records; ++n) {
        write_output(t, kFixed, &file, 0, kBeginRecord, "");
        write_output(t, kFixed, &file, 99, kField, value(n));
        write_output(t, kFixed, &file, 0, kEndRecord, "");
      }
      write_output(t, kFixed, &file, 0, kEndFile, "");
      close_output_file(t, file);
    });
    EXPECT_EQ(code, 2);
    std::string kept = c.kept < 0 ? "" : title_block() + fixed_lines(1, c.kept, 99);
    EXPECT_EQ(
        error_rows(t),
        (Rows{"ERROR WRITING OUTPUT FILE: C:\\WORK\\OUT.DAT", "Reason: No space left on device",
              "Cut back to its last whole record: " + comma_number(kept.size()) + " bytes"}));
    EXPECT_EQ(t.generate.records_created, c.written);
    EXPECT_EQ(file.status, FileStatus::kClosed);
    EXPECT_EQ(file.line_count, c.kept < 0 ? 0u : 5u + static_cast<uint32_t>(c.kept));
    EXPECT_EQ(*fresh.file_content("C:\\WORK\\OUT.DAT"), kept);
  }
}

// A write that fails while the files are closed after another error still shows.
TEST_F(OutputFilesTest, FailedWriteAtTheCloseAfterAnotherError) {
  host.fail_write("C:\\WORK\\OUT.DAT", 10);
  FILE_DEF& file = open(kFixed);
  EXPECT_EQ(records(kFixed, file, 1, 3, 9), -1);
  EXPECT_EQ(ends([&] {
              add_error_message(s, "Some other failure");
              end_run(s, kLevelRuntime);
            }),
            2);
  EXPECT_EQ(rows(), (Rows{"Some other failure", "ERROR CLOSING OUTPUT FILE: C:\\WORK\\OUT.DAT"}));
}

}  // namespace
}  // namespace synthor
