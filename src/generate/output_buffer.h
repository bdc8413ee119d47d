#pragma once
// The write buffer of one database output file. The writers append to it without a virtual
// call; it hands the file's stream whole blocks, so a record costs no system call.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/byte_copy.h"
#include "host/host.h"

namespace synthor {

struct DB_DEF;
struct SpaceGuard;

class OutputBuffer final : public Stream {
 public:
  // Large enough that handing a block on costs little beside making its records (each block
  // wakes the writer thread, a costly call on a virtual machine), small enough that the
  // files' buffers and the one more that the writer thread holds (see host/write_behind.h)
  // keep the run's memory small.
  static constexpr size_t kBlockSize = 256 * 1024;

  // Writes to `inner`, which it owns and closes; taken only once the buffer is made, so a
  // failed allocation leaves it with the caller.
  explicit OutputBuffer(std::unique_ptr<Stream>&& inner);
  // Writes to a stream that someone else owns and closes.
  explicit OutputBuffer(Stream& inner);
  // Hands on what is still buffered, so nothing written is lost.
  ~OutputBuffer() override;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void append(std::string_view bytes) {
    if (bytes.size() <= kBlockSize - used_) {
      copy_bytes(data_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      append_blocks(bytes);
    }
  }
  void put(char c) {
    if (used_ == kBlockSize) write_block();
    data_[used_++] = c;
  }
  void fill(char c, size_t count) {
    if (count <= kBlockSize - used_) {
      fill_bytes(data_.get() + used_, c, count);
      used_ += count;
    } else {
      fill_blocks(c, count);
    }
  }

  // Room for `count` more bytes in the block, to fill and then `advance` over; nullptr when
  // the block has less (then append and put).
  char* room(size_t count) { return count <= kBlockSize - used_ ? data_.get() + used_ : nullptr; }
  void advance(size_t count) { used_ += count; }

  // Bytes written since the buffer was made, buffered or handed on.
  uint64_t position() const { return handed_on_ + used_; }
  // Bytes not yet handed to the stream.
  size_t buffered() const { return used_; }
  // Whether a write to the stream has failed. The stream is then cut back, where it can be,
  // to the end of the last record known to be in it whole: the last record end at the time
  // a block was last handed on without a failure (for a block written behind, the record
  // end when the block before it was). cut() says whether it was cut, and to how many bytes
  // and lines.
  bool failed() const { return failed_; }
  bool cut() const { return cut_; }
  uint64_t whole_bytes() const { return whole_bytes_; }
  uint32_t whole_lines() const { return whole_lines_; }
  // A failure that has been reported: the close then closes without failing again.
  void mark_reported() { reported_ = true; }

  // The position after the last record (or title block) written whole: where end_of_output
  // last counted the bytes for the free-space guard. And the guard it counts in.
  uint64_t record_end = 0;
  SpaceGuard* guard = nullptr;
  // The line count of the file, read along with record_end whenever a block is handed on.
  const uint32_t* lines = nullptr;
  // Hand every record on at its end (for a stream that another owner closes).
  bool flush_each_record = false;
  // The database whose records the file holds (none for a file opened without one), and the
  // field requests of the record being written so far; the writers that describe the
  // database's fields read them.
  const DB_DEF* database = nullptr;
  size_t fields_written = 0;

  void write(std::string_view bytes) override { append(bytes); }
  bool read_line(std::string&, size_t) override { return false; }
  int64_t tell() override;
  bool seek(int64_t) override { return false; }
  // Hands everything on and flushes the stream; false after any failure.
  bool flush() override;
  // Flushes and closes the stream it owns; false after a failure not yet reported.
  bool close() override;
  std::optional<DiskFree> free_space() override { return inner_->free_space(); }
  int failure_code() const override { return inner_->failure_code(); }

 private:
  void write_block();
  void append_blocks(std::string_view bytes);
  void fill_blocks(char c, size_t count);

  std::unique_ptr<Stream> owned_;
  Stream* inner_;
  std::unique_ptr<char[]> data_;
  size_t used_ = 0;
  uint64_t handed_on_ = 0;
  uint64_t whole_bytes_ = 0;
  uint32_t whole_lines_ = 0;
  // The last record end, and the line count, when a block was last handed on: whole once
  // that block is known to be in the file.
  uint64_t handed_bytes_ = 0;
  uint32_t handed_lines_ = 0;
  bool behind_ = false;  // a block has been written behind
  bool failed_ = false;
  bool cut_ = false;
  bool reported_ = false;
  bool closed_ = false;
};

}  // namespace synthor
