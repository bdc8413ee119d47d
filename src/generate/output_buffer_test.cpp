#include "generate/output_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace synthor {
namespace {

// A stream that takes every whole block as written behind, and whose flush can fail.
class BehindStream final : public Stream {
 public:
  void write(std::string_view bytes) override { data += bytes; }
  Handed hand_on(std::unique_ptr<char[]>& buffer, size_t size, size_t) override {
    data.append(buffer.get(), size);
    ++blocks;
    return Handed::kEarlierWritten;
  }
  bool read_line(std::string&, size_t) override { return false; }
  int64_t tell() override { return static_cast<int64_t>(data.size()); }
  bool seek(int64_t) override { return false; }
  bool close() override { return !flush_fails; }
  bool flush() override { return !flush_fails; }
  bool truncate(int64_t size) override {
    data.resize(static_cast<size_t>(size));
    return true;
  }

  std::string data;
  int blocks = 0;
  bool flush_fails = false;
};

// Records of 100 bytes, each counted as a line, with the record end set as the writers set it.
void write_records(OutputBuffer& buffer, uint32_t& lines, int count) {
  const std::string record = std::string(99, 'r') + "\n";
  for (int i = 0; i < count; ++i) {
    buffer.append(record);
    ++lines;
    buffer.record_end = buffer.position();
  }
}

// A block written behind is whole only once the next one is handed on: when the last one fails,
// the file keeps the records that had ended when the block before it was handed on. Records
// of 100 bytes fill two blocks and part of a third, which the flush hands on and the stream
// then fails to write.
TEST(OutputBufferTest, AFailedBlockWrittenBehindCutsBackToTheRecordsBeforeIt) {
  constexpr size_t kBlock = OutputBuffer::kBlockSize;
  const int records = static_cast<int>(kBlock * 5 / 2 / 100);
  BehindStream stream;
  OutputBuffer buffer(stream);
  uint32_t lines = 0;
  buffer.lines = &lines;
  write_records(buffer, lines, records);
  ASSERT_EQ(stream.blocks, 2);
  stream.flush_fails = true;
  EXPECT_FALSE(buffer.flush());
  EXPECT_TRUE(buffer.failed());
  ASSERT_TRUE(buffer.cut());
  ASSERT_EQ(stream.blocks, 3);
  // When the second block was handed on, at 2 blocks' bytes, the records that had ended were
  // the whole ones of 100 bytes in them.
  const uint32_t whole = static_cast<uint32_t>(2 * kBlock / 100);
  EXPECT_EQ(buffer.whole_bytes(), whole * 100u);
  EXPECT_EQ(buffer.whole_lines(), whole);
  EXPECT_EQ(stream.data.size(), whole * 100u);
  buffer.mark_reported();
  EXPECT_TRUE(buffer.close());
}

// Once the stream says everything arrived, every record is whole.
TEST(OutputBufferTest, AFlushThatSucceedsMakesEveryRecordWhole) {
  const int records = static_cast<int>(OutputBuffer::kBlockSize * 5 / 2 / 100);
  BehindStream stream;
  OutputBuffer buffer(stream);
  uint32_t lines = 0;
  buffer.lines = &lines;
  write_records(buffer, lines, records);
  EXPECT_TRUE(buffer.flush());
  EXPECT_FALSE(buffer.failed());
  EXPECT_EQ(buffer.whole_bytes(), records * 100u);
  EXPECT_EQ(buffer.whole_lines(), static_cast<uint32_t>(records));
  std::string expected;
  for (int i = 0; i < records; ++i) expected += std::string(99, 'r') + "\n";
  EXPECT_EQ(stream.data, expected);
}

}  // namespace
}  // namespace synthor
