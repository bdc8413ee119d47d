/*
 * Formats the start-up title and the elapsed time; hours run on past a day, so 360000 seconds give
 * "100:00:00".
 */
#include "core/program_title.h"

#include "core/format.h"
#include "core/print.h"
#include "core/titles.h"

namespace synthor {

int program_title(Synthor& s, Stream& stream) {
  return title_line(s, stream, format("%s - (version %s)", kProgramName, kVersion), 2);
}

std::string elapsed_time_text(double seconds) {
  int whole = seconds > 0 ? static_cast<int>(seconds) : 0;
  return format("%d:%02d:%02d", whole / 3600, whole % 3600 / 60, whole % 60);
}

}  // namespace synthor
