#pragma once
// What the standard error stream holds back between two hand-overs. Writing a byte at a time
// to the console would cost a system call per progress line; this keeps the bytes and says
// when they are due. On a terminal, a progress line (printable bytes ending in a carriage
// return, starting at the beginning of a line) that a newer, at least as wide one overwrites
// before they are handed on is dropped: the screen ends up the same.
#include <string>
#include <string_view>

namespace synthor {

class ConsoleBuffer {
 public:
  static constexpr double kHoldSeconds = 0.1;
  static constexpr size_t kMaxHeld = 64 * 1024;

  explicit ConsoleBuffer(bool drop_overwritten) : drop_overwritten_(drop_overwritten) {}

  // Keeps the bytes; true when what is held is due at `now` (seconds of a steady clock).
  bool add(std::string_view bytes, double now);
  // What is held, in order.
  std::string_view held() const { return held_; }
  // Empties the buffer after its bytes were handed on at `now`.
  void handed_over(double now);

 private:
  bool drop_overwritten_;
  std::string held_;
  double handed_over_ = -1e9;
  bool at_line_start_ = true;
  // Held progress lines that a wide enough newer one may replace: where they begin, and the
  // width of the widest.
  size_t overwritable_ = std::string::npos;
  size_t overwritable_width_ = 0;
};

}  // namespace synthor
