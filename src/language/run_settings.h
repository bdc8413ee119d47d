#pragma once
// Settings that hold for the whole run: the random generator, the project title and the free
// space that each drive must keep while output files are written.
#include <array>
#include <cstdint>
#include <string>

namespace synthor {

struct Synthor;
struct FILE_DEF;

inline constexpr uint32_t kDefaultDriveFree = 2097152;

struct RunSettings {
  uint32_t random_state = 0;
  std::string project_title;
  bool project_allowed = true;
  std::array<uint32_t, 26> required_free{};  // bytes, for the drives A to Z
};

// One draw of the generator: 0 to 32767.
int random_draw(RunSettings& settings);
// A random number between two bounds given in either order.
int32_t random_between(RunSettings& settings, int32_t first, int32_t second);

// Returns only when the drive of the output file still has its required free space.
void check_disk_free(Synthor& s, const FILE_DEF& file);

void random_seed_command(Synthor& s, const std::string& command);
void project_command(Synthor& s, const std::string& command);
void drive_free_command(Synthor& s, const std::string& command);

}  // namespace synthor
