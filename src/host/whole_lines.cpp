#include "host/whole_lines.h"

#include <algorithm>
#include <cstring>

namespace synthor {

WholeLines::WholeLines(std::unique_ptr<Stream>&& inner)
    : block_(std::make_unique_for_overwrite<char[]>(kBlock)) {
  inner_ = std::move(inner);
}

WholeLines::~WholeLines() {
  if (!closed_) flush();
}

void WholeLines::write(std::string_view bytes) {
  while (!bytes.empty() && !failed_) {
    if (used_ == kBlock) {
      // A full block: its whole lines go on, a line begun stays (unless it fills the block).
      std::string_view waiting(block_.get(), used_);
      size_t end = waiting.rfind('\n');
      hand_on(end == std::string_view::npos ? used_ : end + 1);
    }
    size_t part = std::min(bytes.size(), kBlock - used_);
    std::memcpy(block_.get() + used_, bytes.data(), part);
    used_ += part;
    bytes.remove_prefix(part);
  }
}

void WholeLines::hand_on(size_t count) {
  if (failed_ || count == 0) return;
  std::string_view part(block_.get(), count);
  inner_->write(part);
  if (inner_->flush()) {
    size_t end = part.rfind('\n');
    if (end != std::string_view::npos) whole_ = handed_ + static_cast<int64_t>(end) + 1;
    handed_ += static_cast<int64_t>(count);
    std::memmove(block_.get(), block_.get() + count, used_ - count);
    used_ -= count;
  } else {
    // Part of it may be in the file: it keeps the lines known to be whole.
    failed_ = true;
    inner_->truncate(whole_);
    used_ = 0;
  }
}

bool WholeLines::flush() {
  hand_on(used_);
  return !failed_;
}

bool WholeLines::close() {
  bool written = flush();
  bool closed = inner_->close();
  closed_ = true;  // not before: a close that did not end leaves the stream as it was
  return closed && written;
}

bool WholeLines::truncate(int64_t size) {
  used_ = 0;
  handed_ = size;
  whole_ = std::min(whole_, size);
  return inner_->truncate(size);
}

}  // namespace synthor
