/*
 * Carries out the commands that set the random seed, the project title and the free space each
 * drive must keep, and checks that space against what a file's drive has left. The commands write
 * into s.settings. check_disk_free reads the minimum back through disk_free_minimum, and a
 * shortage goes to disk_free_failure, which ends the run.
 */
#include "language/run_settings.h"

#include <algorithm>
#include <cstdlib>

#include "core/context.h"
#include "core/errors.h"
#include "core/file_state.h"
#include "core/format.h"
#include "core/text.h"
#include "language/args.h"

namespace synthor {
namespace {

// Lies above the 3,145,728,000 bytes that drive_free_command can store at most, so the cap never
// lowers a minimum set by that command.
constexpr uint64_t kAlwaysEnough = 3200000000ull;
constexpr uint32_t kMegabyte = 1048576;

// Tests by division before multiplying, since the product itself would wrap. A saturated result
// still compares as plenty of space, and a later factor of 0 still gives 0.
uint64_t saturating_product(uint64_t a, uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

}  // namespace


uint64_t free_bytes(const DiskFree& space) {
  return saturating_product(saturating_product(space.units, space.sectors_per_unit),
                            space.bytes_per_sector);
}

uint64_t disk_free_minimum(const Synthor& s, const std::string& full_name) {
  if (full_name.empty()) return 0;
  char drive = upper_case(full_name[0]);
  // Also keeps the index below within 0 to 25. A name that starts with a backslash, such as a
  // network path, has no entry and so no minimum.
  if (drive < 'A' || drive > 'Z') return 0;
  // Above kAlwaysEnough the check passes whatever is required.
  return std::min<uint64_t>(s.settings.required_free[drive - 'A'], kAlwaysEnough + 1);
}

// Needs a name that starts with a drive letter. check_disk_free ensures this, because any other
// name gives a minimum of 0 and returns early.
void disk_free_failure(Synthor& s, const FILE_DEF& file, uint64_t free) {
  char drive = upper_case(file.name[0]);
  add_error(s, "Drive %c: is below Disk Free amount", drive);
  add_error(s, "Required Space: %15s", comma_number(s.settings.required_free[drive - 'A']).c_str());
  add_error(s, "  Actual Space: %15s", comma_number(free).c_str());
  add_error(s, "     File Name: %s", file.name.c_str());
  end_run(s, kLevelRuntime);
}

void check_disk_free(Synthor& s, const FILE_DEF& file) {
  uint64_t minimum = disk_free_minimum(s, file.name);
  if (minimum == 0) return;
  std::optional<DiskFree> space;
  if (file.stream != nullptr) space = file.stream->free_space();
  // Also reached when the open stream gives no answer. If the host gives none either, the check
  // passes.
  if (!space) space = s.host.free_space(file.name);
  if (!space) return;
  uint64_t free = free_bytes(*space);
  if (free < minimum) disk_free_failure(s, file, free);
}

void random_seed_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "New Random seed does not have a value";
  size_t at = argument_start(command);
  if (at >= command.size()) {
    syntax_error(s, command, static_cast<int>(at));
    return;
  }
  // Reads leading digits only: "12X" gives 12 and "X" gives 0. The cast keeps the low 32 bits, so
  // -1 becomes 0xFFFFFFFF.
  long long value = std::strtoll(command.c_str() + at, nullptr, 10);
  s.settings.random_state = static_cast<uint32_t>(value);
}

void project_command(Synthor& s, const std::string& command) {
  if (!s.settings.project_allowed) {
    add_error_message(s, "Can only use @PROJECT once within a SYNTHOR definition");
    end_run(s, kLevelLoad);
  }
  s.settings.project_allowed = false;
  size_t at = argument_start(command);
  if (at >= command.size()) {
    s.errors.syntax_message = "@PROJECT, text";
    add_error_message(s, "Missing PROJECT text");
    syntax_error(s, command, static_cast<int>(at));
    return;
  }
  std::string title = command.substr(at);
  normalise_text(s, title, kNormaliseRemoveQuotes);
  s.settings.project_title = std::move(title);
}

void drive_free_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@DRIVE FREE, drive, megabytes";
  std::vector<Argument> args = arguments("tcn");
  if (get_args(s, "", command, args, ',') < 0) return;
  char drive = args[1].character;
  int32_t megabytes = args[2].number;
  if (drive < 'A' || drive > 'Z') {
    show_file_context(s);
    add_error_message(s, "Can only set DRIVE FREE for drives A: to Z:");
    end_run(s, kLevelLoad);
  }
  // The limit keeps the byte count within 32 bits: 3000 * 1,048,576 fits, while 4096 megabytes
  // would wrap to 0.
  if (megabytes > 3000) {
    show_file_context(s);
    add_error_message(
        s, "Can only have a maximum of 3000 MBytes of Drive Free (3,145,728,000 bytes)");
    end_run(s, kLevelLoad);
  }
  if (megabytes < 1) {
    show_file_context(s);
    add_error_message(s, "Can only have a minimum of 1 MByte of Drive Free");
    end_run(s, kLevelLoad);
  }
  s.settings.required_free[drive - 'A'] = static_cast<uint32_t>(megabytes) * kMegabyte;
}

}  // namespace synthor
