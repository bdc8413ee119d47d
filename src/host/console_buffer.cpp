/*
 * Collects bytes in one string and reports when they are due by time or size; the caller then
 * takes held() and calls handed_over. Progress lines form a run at the end of the string, which a
 * wide enough newer line cuts off whole.
 */
#include "host/console_buffer.h"

#include <algorithm>

namespace synthor {
namespace {

// Printable bytes ending in one carriage return.
bool is_progress_line(std::string_view bytes) {
  if (bytes.empty() || bytes.back() != '\r') return false;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

bool ConsoleBuffer::add(std::string_view bytes, double now) {
  if (drop_overwritten_ && at_line_start_ && is_progress_line(bytes)) {
    size_t width = bytes.size() - 1;
    // After "abcdef\r" and "xy\r" the widest is 6, so "123456\r" replaces both, while "abc\r"
    // would join them.
    if (overwritable_ != std::string::npos && width >= overwritable_width_) {
      held_.resize(overwritable_);
      overwritable_width_ = 0;
    }
    if (overwritable_ == std::string::npos) {
      overwritable_ = held_.size();
      overwritable_width_ = 0;
    }
    overwritable_width_ = std::max(overwritable_width_, width);
  } else {
    overwritable_ = std::string::npos;
  }
  held_.append(bytes);
  if (!bytes.empty()) at_line_start_ = bytes.back() == '\r' || bytes.back() == '\n';
  return now - handed_over_ >= kHoldSeconds || held_.size() >= kMaxHeld;
}

void ConsoleBuffer::handed_over(double now) {
  held_.clear();
  // at_line_start_ is kept, since handing bytes on does not move the cursor.
  overwritable_ = std::string::npos;
  handed_over_ = now;
}

}  // namespace synthor
