#pragma once
// A stream of a report file that is written line by line: it hands its file whole lines in
// blocks, and after a write that fails it cuts the file back to the end of the last line known
// to be in it, so a full disk never leaves half a line at the end of a report.
#include <memory>
#include <string>
#include <string_view>

#include "host/host.h"

namespace synthor {

class WholeLines final : public Stream {
 public:
  // Its block is made here, so that writing allocates nothing (a report of memory running
  // out is written through it); it takes the stream only once that is done.
  explicit WholeLines(std::unique_ptr<Stream>&& inner);
  ~WholeLines() override;
  WholeLines(const WholeLines&) = delete;
  WholeLines& operator=(const WholeLines&) = delete;

  void write(std::string_view bytes) override;
  bool read_line(std::string&, size_t) override { return false; }
  int64_t tell() override { return inner_->tell() + static_cast<int64_t>(used_); }
  bool seek(int64_t position) override { return flush() && inner_->seek(position); }
  bool close() override;
  // Hands on every byte written, a line begun too.
  bool flush() override;
  std::optional<DiskFree> free_space() override { return inner_->free_space(); }
  bool truncate(int64_t size) override;
  int failure_code() const override { return inner_->failure_code(); }

 private:
  static constexpr size_t kBlock = 64 * 1024;

  // Hands on the first `count` bytes waiting; after a failure drops them all.
  void hand_on(size_t count);

  std::unique_ptr<Stream> inner_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;          // bytes waiting in the block
  int64_t handed_ = 0;       // bytes in the file
  int64_t whole_ = 0;        // where its last whole line ends
  bool failed_ = false;
  bool closed_ = false;
};

}  // namespace synthor
