#include "core/progress.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "core/context.h"
#include "core/format.h"
#include "core/run_state.h"
#include "core/status_state.h"
#include "host/cp437.h"

namespace synthor {
namespace {

constexpr double kShowEvery = 0.1;  // seconds
constexpr uint32_t kMostLinesUnchecked = 64;

constexpr char kSpinner[6] = {cp437::kMediumShade, cp437::kDarkShade,   cp437::kFullBlock,
                              cp437::kDarkShade,   cp437::kMediumShade, cp437::kLightShade};

// The number of decimal digits of a number, without a division.
size_t decimal_digits(uint64_t number) {
  static constexpr uint64_t kPowers[] = {1ull,
                                         10ull,
                                         100ull,
                                         1000ull,
                                         10000ull,
                                         100000ull,
                                         1000000ull,
                                         10000000ull,
                                         100000000ull,
                                         1000000000ull,
                                         10000000000ull,
                                         100000000000ull,
                                         1000000000000ull,
                                         10000000000000ull,
                                         100000000000000ull,
                                         1000000000000000ull,
                                         10000000000000000ull,
                                         100000000000000000ull,
                                         1000000000000000000ull,
                                         10000000000000000000ull};
  size_t guess = (static_cast<size_t>(std::bit_width(number | 1)) * 1233) >> 12;
  return guess + ((number | 1) >= kPowers[guess] ? 1 : 0);
}

// The length of a number grouped with commas ("1,234,567").
size_t grouped_length(uint64_t number) {
  size_t digits = decimal_digits(number);
  return digits + (digits - 1) / 3;
}

// "%*s" of a text: blanks first, to `width`.
void put_right(std::string& line, std::string_view text, size_t width) {
  if (text.size() < width) line.append(width - text.size(), ' ');
  line.append(text);
}

std::string_view count_text(const ProgressEntry& entry, char (&buffer)[32]) {
  if (!entry.counted) return std::string_view();
  return std::string_view(buffer, put_grouped(entry.count, buffer));
}

// The length of a number grouped with commas and put right in 10 places at least: 10 for
// every number below 100,000,000 (without counting its digits).
size_t padded_length(uint64_t number) {
  return number < 100000000 ? 10 : grouped_length(number);
}

size_t count_width(const ProgressState& p) { return p.counted ? padded_length(p.count) : 10; }

void render(const ProgressEntry& entry, std::string_view text, std::string& line) {
  char buffer[32];
  char number[32];
  line += entry.spinner;
  switch (entry.kind) {
    case ProgressKind::kSpinner:
      break;
    case ProgressKind::kCount:
      line += ' ';
      put_right(line, count_text(entry, buffer), 10);
      break;
    case ProgressKind::kRecords:
      line += ' ';
      put_right(line, count_text(entry, buffer), 10);
      line += ' ';
      put_right(line, std::string_view(number, put_grouped(entry.number, number)), 10);
      break;
    case ProgressKind::kDatabases: {
      line += ' ';
      put_right(line, count_text(entry, buffer), 10);
      line += ' ';
      put_right(line, "", 10);
      line += ' ';
      auto end = std::to_chars(number, number + sizeof number, static_cast<int>(entry.number)).ptr;
      put_right(line, std::string_view(number, static_cast<size_t>(end - number)), 3);
      line += ' ';
      break;
    }
    case ProgressKind::kFile:
      line += ' ';
      line += text;
      if (text.size() < 75) line.append(75 - text.size(), ' ');
      line += ' ';
      break;
  }
  line += '\r';
}

// Whether a tenth of a second has passed since the lines were last written. The clock is read
// only at some of the calls, as many as keep a reading about every hundredth of a second.
bool due(Synthor& s, ProgressState& p) {
  if (--p.until_check != 0) return false;
  double now = s.host.console_seconds();
  double since = now - p.last_check;
  if (since < 0.005 && p.check_every < kMostLinesUnchecked) {
    p.check_every *= 2;
  } else if (since > 0.02 && p.check_every > 1) {
    p.check_every /= 2;
  }
  p.until_check = p.check_every;
  p.last_check = now;
  return now - p.last_shown >= kShowEvery;
}

// Puts a line after the lines kept, which it covers none of.
[[gnu::always_inline]] inline void push_line(Synthor& s, const ProgressEntry& entry,
                                             std::string_view text = {}) {
  ProgressState& p = s.status.progress;
  if (p.size == p.pending.size()) settle_progress(s);
  if (entry.kind == ProgressKind::kFile) p.texts[p.size].assign(text);
  p.pending[p.size++] = entry;
  if (due(s, p)) settle_progress(s);
}

void keep(Synthor& s, const ProgressEntry& entry, std::string_view text = {}) {
  ProgressState& p = s.status.progress;
  // The lines this one covers are left out: the screen ends up the same without them.
  while (p.size > 0 && p.pending[p.size - 1].width <= entry.width) --p.size;
  push_line(s, entry, text);
}

// The line of `kind` and `width` kept last, once the narrower lines after it (which it covers)
// are left out; nullptr where the last line is another. A new line of the same kind and width
// then takes the new figures in its place: the lines kept are those keep() would leave.
ProgressEntry* last_alike(ProgressState& p, ProgressKind kind, size_t width) {
  while (p.size > 0 && p.pending[p.size - 1].width < width) --p.size;
  if (p.size == 0) return nullptr;
  ProgressEntry& last = p.pending[p.size - 1];
  return last.kind == kind && last.width == width ? &last : nullptr;
}

ProgressEntry counted_entry(const Synthor& s, ProgressKind kind) {
  ProgressEntry entry;
  entry.kind = kind;
  entry.spinner = s.status.progress_char;
  entry.counted = s.status.progress.counted;
  entry.count = s.status.progress.count;
  return entry;
}

}  // namespace

void show_progress(Synthor& s, bool always) {
  if (s.run.active_mode == kModeTest) return;  // test_mode(), without a call
  uint32_t count = ++s.status.progress_counter;
  if (always || count % 11 == 0) show_spinner_step(s, count);
}

void show_spinner_step(Synthor& s, uint32_t count) {
  s.status.progress_char = kSpinner[count % 6];
  ProgressState& p = s.status.progress;
  // The usual step: the spinner kept last, the only line as narrow, takes the new character.
  if (p.size > 0 && p.pending[p.size - 1].kind == ProgressKind::kSpinner) {
    p.pending[p.size - 1].spinner = s.status.progress_char;
    if (due(s, p)) settle_progress(s);
    return;
  }
  // No line is as narrow as a spinner step but another step: it covers none.
  ProgressEntry entry;
  entry.spinner = s.status.progress_char;
  entry.width = 1;
  push_line(s, entry);
}

void show_record_count(Synthor& s, uint32_t count) {
  ProgressState& p = s.status.progress;
  p.counted = true;
  p.count = count;
  size_t width = 2 + count_width(p);
  // The usual line, after every 17th record: the count kept last takes the new count.
  if (ProgressEntry* last = last_alike(p, ProgressKind::kCount, width)) {
    last->spinner = s.status.progress_char;
    last->counted = true;
    last->count = count;
    if (due(s, p)) settle_progress(s);
    return;
  }
  ProgressEntry entry = counted_entry(s, ProgressKind::kCount);
  entry.width = width;
  keep(s, entry);
}

void show_records_left(Synthor& s, uint64_t records) {
  ProgressState& p = s.status.progress;
  size_t width = 3 + count_width(p) + padded_length(records);
  // The usual line, before each record of a top-level database: the records line kept last
  // takes the new figures; the count and the spinner step after it are covered.
  if (ProgressEntry* last = last_alike(p, ProgressKind::kRecords, width)) {
    last->spinner = s.status.progress_char;
    last->counted = p.counted;
    last->count = p.count;
    last->number = records;
    if (due(s, p)) settle_progress(s);
    return;
  }
  ProgressEntry entry = counted_entry(s, ProgressKind::kRecords);
  entry.number = records;
  entry.width = width;
  keep(s, entry);
}

void show_databases_left(Synthor& s, int following) {
  ProgressEntry entry = counted_entry(s, ProgressKind::kDatabases);
  entry.number = static_cast<uint64_t>(following);
  char digits[16];
  size_t length = static_cast<size_t>(std::to_chars(digits, digits + 16, following).ptr - digits);
  entry.width = 15 + count_width(s.status.progress) + std::max<size_t>(3, length);
  keep(s, entry);
}

void show_file_progress(Synthor& s, std::string_view name) {
  ProgressEntry entry;
  entry.kind = ProgressKind::kFile;
  entry.spinner = s.status.progress_char;
  entry.width = 3 + std::max<size_t>(75, name.size());
  keep(s, entry, name);
}

void settle_progress(Synthor& s) {
  ProgressState& p = s.status.progress;
  if (p.size == 0) return;
  std::string lines;
  for (size_t i = 0; i < p.size; ++i) render(p.pending[i], p.texts[i], lines);
  p.size = 0;
  p.last_shown = p.last_check;
  s.host.standard_error().write(lines);
}

void ConsoleGate::write(std::string_view bytes) {
  settle_progress(s_);
  inner_.write(bytes);
}

bool ConsoleGate::close() {
  settle_progress(s_);
  return inner_.close();
}

bool ConsoleGate::flush() {
  settle_progress(s_);
  return inner_.flush();
}

}  // namespace synthor
