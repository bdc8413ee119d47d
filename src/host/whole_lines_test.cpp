#include "host/whole_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace synthor {
namespace {

// A file on a disk with room for `room` bytes: a write past it keeps what fits and fails.
class SmallDisk final : public Stream {
 public:
  SmallDisk(std::string& content, size_t room) : content_(content), room_(room) {}
  void write(std::string_view bytes) override {
    size_t fits = std::min(bytes.size(), room_ - std::min(room_, content_.size()));
    content_.append(bytes.substr(0, fits));
    if (fits < bytes.size()) failed_ = true;
  }
  bool read_line(std::string&, size_t) override { return false; }
  int64_t tell() override { return static_cast<int64_t>(content_.size()); }
  bool seek(int64_t) override { return false; }
  bool close() override { return !failed_; }
  bool flush() override { return !failed_; }
  bool truncate(int64_t size) override {
    content_.resize(static_cast<size_t>(size));
    return true;
  }

 private:
  std::string& content_;
  size_t room_;
  bool failed_ = false;
};

std::string line(int number) {
  std::string text = "line " + std::to_string(number);
  text.resize(99, '.');
  return text + "\n";
}

// Lines of 100 bytes: a block of 64 KiB hands on its first 655 whole lines (65,500 bytes).
TEST(WholeLinesTest, AFailedWriteLeavesTheLinesKnownToBeWhole) {
  struct Row {
    size_t room;
    int lines;
    bool closes;
    int kept;  // whole lines in the file at the end
  };
  const Row rows[] = {
      {1000000, 2000, true, 2000},  // room enough: every line
      {10, 3, false, 0},            // the first hand-on fails: nothing is known to be whole
      {100000, 2000, false, 655},   // the second fails part way: the first block stays
      {65500, 2000, false, 655},    // the second fails at once
      {65550, 700, false, 655},     // the lines after the last block fail at the close
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("room " + std::to_string(row.room) + ", lines " + std::to_string(row.lines));
    std::string content;
    std::string expected;
    {
      WholeLines stream(std::make_unique<SmallDisk>(content, row.room));
      for (int i = 0; i < row.lines; ++i) {
        stream.write(line(i));
        if (i < row.kept) expected += line(i);
      }
      EXPECT_EQ(row.closes, stream.close());
    }
    EXPECT_EQ(expected, content);
  }
}

TEST(WholeLinesTest, TellCountsWhatWaitsAndFlushHandsOnALineBegun) {
  std::string content;
  WholeLines stream(std::make_unique<SmallDisk>(content, 1000));
  stream.write("one\ntw");
  EXPECT_EQ(6, stream.tell());
  EXPECT_EQ("", content);
  EXPECT_TRUE(stream.flush());
  EXPECT_EQ("one\ntw", content);
  stream.write("o\n");
  EXPECT_TRUE(stream.close());
  EXPECT_EQ("one\ntwo\n", content);
}

}  // namespace
}  // namespace synthor
