#include "generate/output_buffer.h"

namespace synthor {

OutputBuffer::OutputBuffer(std::unique_ptr<Stream>&& inner)
    : inner_(inner.get()), data_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {
  owned_ = std::move(inner);
}

OutputBuffer::OutputBuffer(Stream& inner)
    : inner_(&inner), data_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

OutputBuffer::~OutputBuffer() {
  if (!closed_) flush();
}

void OutputBuffer::write_block() {
  // After a failure the rest is dropped: the run is ending, and the stream would only fail
  // again.
  if (!failed_) {
    uint32_t line_count = lines != nullptr ? *lines : 0;
    switch (inner_->hand_on(data_, used_, kBlockSize)) {
      case Handed::kWritten:
        // Everything up to the end of the block is in the file, so every record ended so far.
        whole_bytes_ = record_end;
        whole_lines_ = line_count;
        break;
      case Handed::kEarlierWritten:
        // The blocks before it are in the file, so every record that had ended when the last
        // of them was handed on.
        whole_bytes_ = handed_bytes_;
        whole_lines_ = handed_lines_;
        behind_ = true;
        break;
      case Handed::kFailed:
        // Part of the block may be in the file: it keeps the records known to be whole.
        failed_ = true;
        cut_ = inner_->truncate(static_cast<int64_t>(whole_bytes_));
        break;
    }
    handed_bytes_ = record_end;
    handed_lines_ = line_count;
  }
  handed_on_ += used_;
  used_ = 0;
}

void OutputBuffer::append_blocks(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBlockSize) write_block();
    size_t part = std::min(bytes.size(), kBlockSize - used_);
    std::memcpy(data_.get() + used_, bytes.data(), part);
    used_ += part;
    bytes.remove_prefix(part);
  }
}

void OutputBuffer::fill_blocks(char c, size_t count) {
  while (count > 0) {
    if (used_ == kBlockSize) write_block();
    size_t part = std::min(count, kBlockSize - used_);
    std::memset(data_.get() + used_, c, part);
    used_ += part;
    count -= part;
  }
}

int64_t OutputBuffer::tell() { return inner_->tell() + static_cast<int64_t>(used_); }

bool OutputBuffer::flush() {
  if (used_ > 0) write_block();
  if (failed_) return false;
  if (inner_->flush()) {
    whole_bytes_ = record_end;
    if (lines != nullptr) whole_lines_ = *lines;
    return true;
  }
  failed_ = true;
  // A block written behind may be in the file in part.
  if (behind_) cut_ = inner_->truncate(static_cast<int64_t>(whole_bytes_));
  return false;
}

bool OutputBuffer::close() {
  bool written = flush();
  closed_ = true;
  bool closed = owned_ == nullptr || owned_->close();
  return (written && closed) || reported_;
}

}  // namespace synthor
