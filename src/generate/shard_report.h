#pragma once
// What the worker of one shard hands to the process that started it when it ends: its error
// level and the rows of its error report, its counts for the statistics, the files it opened
// for the File Use Report, and what it wrote on the status channel. Bytes in a form of their
// own: numbers in decimal, texts with their length first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

struct ShardFileReport {
  std::string name;  // full name, as the File Use Report shows it
  std::string mode;
  uint32_t line_count = 0;
  uint8_t status = 0;  // a FileStatus
  uint32_t paused_position = 0;
};

struct ShardReport {
  int level = 0;
  int stopped_by = 0;  // the interrupt that stopped its records, if one did
  std::vector<std::string> rows;  // the rows of its error report in use
  uint64_t records_created = 0;
  std::vector<int64_t> record_counts;  // by database position
  std::vector<int64_t> value_counts;   // by field position
  std::vector<int64_t> type_uses;      // by field data type
  std::vector<ShardFileReport> files;  // in the order it opened them
  std::vector<int64_t> inherited_lines;  // the line counts of the files it started with
  std::string status_text;
  uint32_t status_lines = 0;
};

std::string encode_shard_report(const ShardReport& report);
// False when the bytes are not a whole report (a worker that ended while it wrote one).
bool decode_shard_report(std::string_view bytes, ShardReport& report);

}  // namespace synthor
