/*
 * Turns a shard's report into bytes and back. A number is decimal digits and a space, a text is
 * its length and then its raw bytes, and a list is its count and then its items, all between an
 * opening and a closing mark. No field names are written, so the encoder and the decoder must go
 * through the fields in the same order, and a change to one needs the same change in the other.
 * Decoding stops at the first piece that does not fit.
 */
#include "generate/shard_report.h"

#include <charconv>

namespace synthor {
namespace {

constexpr std::string_view kMark = "SHARD-REPORT 1\n";
constexpr std::string_view kEnd = "END\n";

class Writer {
 public:
  void number(int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so the conversion always has room.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
    out += ' ';
  }
  // With the length in front, the bytes may hold spaces, line ends or zeros. Nothing follows them:
  // "w" and then 12 gives "1 w12 ".
  void text(std::string_view value) {
    number(static_cast<int64_t>(value.size()));
    out.append(value);
  }
  void numbers(const std::vector<int64_t>& values) {
    number(static_cast<int64_t>(values.size()));
    for (int64_t value : values) number(value);
  }
  std::string out;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {}
  bool number(int64_t& value) {
    auto [end, error] = std::from_chars(in_.data(), in_.data() + in_.size(), value);
    // The space must be there, so a number cut short, such as "12" left of "123 ", is refused
    // instead of read as a smaller one.
    if (error != std::errc() || end == in_.data() + in_.size() || *end != ' ') return false;
    in_.remove_prefix(static_cast<size_t>(end - in_.data()) + 1);
    return true;
  }
  template <typename T>
  bool number_as(T& value) {
    int64_t read = 0;
    if (!number(read)) return false;
    value = static_cast<T>(read);
    // Reading back the narrowed value shows whether it fitted: 300 in a uint8_t becomes 44 and is
    // refused.
    return static_cast<int64_t>(value) == read;
  }
  bool text(std::string& value) {
    int64_t size = 0;
    if (!number(size) || size < 0 || static_cast<uint64_t>(size) > in_.size()) return false;
    value.assign(in_.substr(0, static_cast<size_t>(size)));
    in_.remove_prefix(static_cast<size_t>(size));
    return true;
  }
  bool numbers(std::vector<int64_t>& values) {
    int64_t count = 0;
    // A number takes at least two bytes, so a count above the bytes left cannot be true. It is
    // refused before resize can ask for the memory.
    if (!number(count) || count < 0 || static_cast<uint64_t>(count) > in_.size()) return false;
    values.resize(static_cast<size_t>(count));
    for (int64_t& value : values) {
      if (!number(value)) return false;
    }
    return true;
  }
  bool mark(std::string_view expected) {
    if (in_.substr(0, expected.size()) != expected) return false;
    in_.remove_prefix(expected.size());
    return true;
  }
  bool at_end() const { return in_.empty(); }

 private:
  std::string_view in_;
};

}  // namespace

std::string encode_shard_report(const ShardReport& report) {
  Writer w;
  w.out.append(kMark);
  w.number(report.level);
  w.number(report.stopped_by);
  w.number(static_cast<int64_t>(report.rows.size()));
  for (const std::string& row : report.rows) w.text(row);
  w.number(static_cast<int64_t>(report.records_created));
  w.numbers(report.record_counts);
  w.numbers(report.value_counts);
  w.numbers(report.type_uses);
  w.number(static_cast<int64_t>(report.files.size()));
  for (const ShardFileReport& file : report.files) {
    w.text(file.name);
    w.text(file.mode);
    w.number(file.line_count);
    w.number(file.status);
    w.number(file.paused_position);
  }
  w.numbers(report.inherited_lines);
  w.text(report.status_text);
  w.number(report.status_lines);
  w.out.append(kEnd);
  // A member of a local is not moved on return by itself; without the move the whole text would be
  // copied.
  return std::move(w.out);
}

// The report is cleared first and filled as the bytes are read, so after false it may hold a part
// and must not be used.
bool decode_shard_report(std::string_view bytes, ShardReport& report) {
  Reader r(bytes);
  report = ShardReport{};
  int64_t rows = 0;
  if (!r.mark(kMark) || !r.number_as(report.level) || !r.number_as(report.stopped_by) ||
      !r.number(rows) || rows < 0 || static_cast<uint64_t>(rows) > bytes.size()) {
    return false;
  }
  report.rows.resize(static_cast<size_t>(rows));
  for (std::string& row : report.rows) {
    if (!r.text(row)) return false;
  }
  int64_t files = 0;
  if (!r.number_as(report.records_created) || !r.numbers(report.record_counts) ||
      !r.numbers(report.value_counts) || !r.numbers(report.type_uses) || !r.number(files) ||
      files < 0 || static_cast<uint64_t>(files) > bytes.size()) {
    return false;
  }
  report.files.resize(static_cast<size_t>(files));
  for (ShardFileReport& file : report.files) {
    if (!r.text(file.name) || !r.text(file.mode) || !r.number_as(file.line_count) ||
        !r.number_as(file.status) || !r.number_as(file.paused_position)) {
      return false;
    }
  }
  // The end mark catches a report cut just after its last number, and at_end refuses bytes left
  // over after the mark.
  return r.numbers(report.inherited_lines) && r.text(report.status_text) && r.number_as(report.status_lines) && r.mark(kEnd) &&
         r.at_end();
}

}  // namespace synthor
