#pragma once
// Settings that hold for the whole run: the random generator, the project title and the free
// space that each drive must keep while output files are written.
#include <array>
#include <cstdint>
#include <string>

#include "host/host.h"
#include "language/settings_state.h"

namespace synthor {

struct Synthor;
struct FILE_DEF;


// The generator: a linear congruential step x -> 22695477 x + 1 (mod 2^32), each draw the
// bits 16 to 30 of the state it steps to.
inline constexpr uint32_t kRandomMultiplier = 22695477u;
inline constexpr uint32_t kRandomIncrement = 1u;
inline constexpr uint32_t next_random_state(uint32_t state) {
  return state * kRandomMultiplier + kRandomIncrement;
}
inline constexpr uint32_t draw_of_state(uint32_t state) { return (state >> 16) & 0x7FFF; }
// The step taken twice: x -> kTwiceMultiplier x + kTwiceIncrement.
inline constexpr uint32_t kTwiceMultiplier = kRandomMultiplier * kRandomMultiplier;
inline constexpr uint32_t kTwiceIncrement = kRandomIncrement * kRandomMultiplier + kRandomIncrement;
static_assert(next_random_state(next_random_state(12345u)) ==
              12345u * kTwiceMultiplier + kTwiceIncrement);

// One draw of the generator: 0 to 32767. Inline: records make several draws each.
inline int random_draw(RunSettings& settings) {
  settings.random_state = next_random_state(settings.random_state);
  return static_cast<int>(draw_of_state(settings.random_state));
}

// The same draws for a loop that makes many of them: the state is taken in, kept where the
// loop can hold it in a register, and given back at the end.
class DrawRun {
 public:
  explicit DrawRun(RunSettings& settings) : settings_(settings), state_(settings.random_state) {}
  ~DrawRun() { settings_.random_state = state_; }
  DrawRun(const DrawRun&) = delete;
  DrawRun& operator=(const DrawRun&) = delete;
  uint32_t operator()() {
    state_ = next_random_state(state_);
    return draw_of_state(state_);
  }
  // Two draws, the same as two calls: the state after both is made from the one before them
  // by the step taken twice, so that a loop's chain of states waits for one multiply, not
  // two one after the other.
  void two(uint32_t& first, uint32_t& second) {
    first = draw_of_state(next_random_state(state_));
    state_ = state_ * kTwiceMultiplier + kTwiceIncrement;
    second = draw_of_state(state_);
  }

 private:
  RunSettings& settings_;
  uint32_t state_;
};

// Moves the generator on by `draws` draws at once, to the state those draws would leave: the
// step composed with itself by squaring, so that any distance around the cycle of 2^32
// states costs at most 32 rounds.
inline void random_skip(RunSettings& settings, uint64_t draws) {
  uint32_t multiply = 1;  // the steps taken so far, as x -> multiply x + add
  uint32_t add = 0;
  uint32_t step_multiply = kRandomMultiplier;  // 2^i steps
  uint32_t step_add = kRandomIncrement;
  for (; draws != 0; draws >>= 1) {
    if (draws & 1) {
      multiply *= step_multiply;
      add = add * step_multiply + step_add;
    }
    step_add = step_add * step_multiply + step_add;
    step_multiply *= step_multiply;
  }
  settings.random_state = settings.random_state * multiply + add;
}

// A random number between two bounds given in either order: equal bounds without a draw,
// else the lower bound plus one draw modulo the span (an unsigned 32-bit number).
inline int32_t random_between(RunSettings& settings, int32_t first, int32_t second) {
  if (first == second) return first;
  int32_t lower = first < second ? first : second;
  int32_t upper = first < second ? second : first;
  uint32_t span = static_cast<uint32_t>(upper) - static_cast<uint32_t>(lower) + 1u;
  uint32_t r = static_cast<uint32_t>(random_draw(settings));
  return static_cast<int32_t>(static_cast<uint32_t>(lower) + (span == 0 ? r : r % span));
}

// Returns only when the drive of the output file still has its required free space. Asks
// the open file's stream, or by name when the file has none.
void check_disk_free(Synthor& s, const FILE_DEF& file);
// The product of the units, multiplied without overflow.
uint64_t free_bytes(const DiskFree& space);
// The free space below which the check fails for the drive of a full name, or 0 when the
// name has no drive letter (the check always passes then).
uint64_t disk_free_minimum(const Synthor& s, const std::string& full_name);
// Reports that the drive of the file has only `free` bytes and ends the run (level 2).
[[noreturn]] void disk_free_failure(Synthor& s, const FILE_DEF& file, uint64_t free);

void random_seed_command(Synthor& s, const std::string& command);
void project_command(Synthor& s, const std::string& command);
void drive_free_command(Synthor& s, const std::string& command);

}  // namespace synthor
