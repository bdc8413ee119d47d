#pragma once
// The progress lines of the console: the spinner, the count of records written, the records
// of the current database still to make, the number of databases that follow, and the files
// as they open and close. Each is a line of printable characters ending in a carriage return,
// which the next one overwrites on the screen.
//
// A progress line is kept, not written: what the console shows is written when a tenth of a
// second has passed since it last was, and always before any other console output and at the
// end of the run. A line that a newer one at least as wide replaces before then is left out,
// on every stream (a terminal shows the same; a pipe or file is spared what nobody can read),
// and nothing is formatted for a line that is never shown. The lines keep their formats.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.h"

namespace synthor {

struct Synthor;

enum class ProgressKind : uint8_t {
  kSpinner,    // "%c\r"
  kCount,      // "%c %10s\r": the records written, grouped with commas
  kRecords,    // "%c %10s %10s\r": that count, and the records still to make
  kDatabases,  // "%c %10s %10s %3d \r": that count, an empty text, the databases that follow
  kFile,       // "%c %-75s \r": a file's name, or an empty text
};

struct ProgressEntry {
  ProgressKind kind = ProgressKind::kSpinner;
  char spinner = ' ';
  bool counted = false;  // whether a count of records had been shown (else an empty text)
  uint32_t count = 0;
  uint64_t number = 0;   // kRecords: records still to make; kDatabases: databases that follow
  size_t width = 0;      // the line's width without its carriage return
};

struct ProgressState {
  std::array<ProgressEntry, 8> pending;  // in order, each wider than the ones after it
  std::array<std::string, 8> texts;      // the file name of each kFile line kept
  size_t size = 0;
  bool counted = false;  // the count of records shown last
  uint32_t count = 0;
  double last_shown = -1e300;  // when the lines were last written
  // The clock is read at every `check_every`-th line (1 to 64, as often as keeps a reading
  // about every hundredth of a second): a line is shown soon after its tenth of a second,
  // and the clock costs nothing per record.
  uint32_t check_every = 1;
  uint32_t until_check = 1;
  double last_check = -1e300;
};

// One step of the spinner: a forced step always shows, an unforced one every 11th time.
void show_progress(Synthor& s, bool always);
// The spinner's step that a counter of `count` steps shows (outside test mode).
void show_spinner_step(Synthor& s, uint32_t count);
// The count of records written (every 17th record).
void show_record_count(Synthor& s, uint32_t count);
// The records of the current top-level database still to make.
void show_records_left(Synthor& s, uint64_t records);
// At the start of a top-level database: how many follow it.
void show_databases_left(Synthor& s, int following);
// A file as it opens, or an empty text as one closes or pauses.
void show_file_progress(Synthor& s, std::string_view name);
// Writes the lines kept, so that what follows comes after them.
void settle_progress(Synthor& s);

// A console stream as the run writes to it: before anything else is written, the progress
// lines kept are.
class ConsoleGate final : public Stream {
 public:
  ConsoleGate(Synthor& s, Stream& inner) : s_(s), inner_(inner) {}
  void write(std::string_view bytes) override;
  bool read_line(std::string& line, size_t max) override { return inner_.read_line(line, max); }
  int64_t tell() override { return inner_.tell(); }
  bool seek(int64_t position) override { return inner_.seek(position); }
  bool close() override;
  bool flush() override;
  int failure_code() const override { return inner_.failure_code(); }

 private:
  Synthor& s_;
  Stream& inner_;
};

}  // namespace synthor
