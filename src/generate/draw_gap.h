#pragma once
// The draws between two points of the record path that come round record after record,
// learned from the generator's states there. Where they are the same number each time, the
// state at one point tells the state at the next, so that what a later record will draw can
// be known early: the forecasts use it to fetch from memory what that record will read.
#include <algorithm>
#include <cstdint>

#include "language/run_settings.h"

namespace synthor {

class DrawGap {
 public:
  enum class Seen : uint8_t {
    kHeld,     // the gap known holds
    kLearned,  // the gap is learned from these states
    kUnknown,  // no gap is known: none held, or the learning waits
  };

  // Takes the states `from` and `to` of one round. A gap that does not hold is learned again
  // from them, after a wait that doubles while it keeps failing, so that a record path whose
  // draws vary costs next to nothing.
  Seen see(uint32_t from, uint32_t to) {
    if (known_ && after(from) == to) {
      wait_length_ = 1;
      return Seen::kHeld;
    }
    if (known_) {
      known_ = false;
      wait_ = wait_length_;
      wait_length_ = std::min(wait_length_ * 2, kMaxWait);
    }
    if (wait_ > 0) {
      --wait_;
      return Seen::kUnknown;
    }
    known_ = learn(from, to);
    if (known_) return Seen::kLearned;
    wait_ = wait_length_;
    wait_length_ = std::min(wait_length_ * 2, kMaxWait);
    return Seen::kUnknown;
  }

  bool known() const { return known_; }
  // The state the gap's draws lead to from `state`.
  uint32_t after(uint32_t state) const { return state * multiply_ + add_; }

 private:
  static constexpr uint32_t kMaxDraws = 64;  // the longest gap looked for
  static constexpr uint32_t kMaxWait = 1024;

  bool learn(uint32_t from, uint32_t to) {
    uint32_t multiply = 1;
    uint32_t add = 0;
    for (uint32_t draws = 0; draws <= kMaxDraws; ++draws) {
      if (from * multiply + add == to) {
        multiply_ = multiply;
        add_ = add;
        return true;
      }
      // One step more: x -> multiply x + add, then the generator's step.
      multiply *= kRandomMultiplier;
      add = next_random_state(add);
    }
    return false;
  }

  bool known_ = false;
  uint32_t multiply_ = 1;  // the gap's draws as one step x -> multiply x + add
  uint32_t add_ = 0;
  uint32_t wait_ = 0;
  uint32_t wait_length_ = 1;
};

}  // namespace synthor
