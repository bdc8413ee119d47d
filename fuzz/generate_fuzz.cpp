// Whole generating definitions, built from the input as a sequence of choices: value lists
// (some in an include file), table files, databases with random and counted keys, children
// and secondary keys, conditions, every field data type with sizes up to the widest, report
// and output files named after the inputs and after each other, files already there, on a
// small disk of the test host, now and then with the writes to one file failing part way.
// After each run:
// - the run ended with its report and an exit code of 0 to 3;
// - no input file (definition, include, table) was changed;
// - every file the run writes ends with a whole line (an empty file counts as whole);
// - after a good run, each database's file holds as many records as the statistics say,
//   and no key is written twice.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "fuzz_support.h"

namespace synthor::fuzz {
namespace {

// The choices of the input, one after another; past its end every choice is the first.
class Picks {
 public:
  Picks(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // A number below `count` (at least 1).
  uint32_t below(uint32_t count) {
    uint32_t value = 0;
    for (uint32_t range = 1; range < count && range != 0; range <<= 8) {
      value = (value << 8) | (at_ < size_ ? data_[at_++] : 0);
    }
    return count <= 1 ? 0 : value % count;
  }
  bool chance(uint32_t percent) { return below(100) < percent; }
  template <typename T, size_t N>
  const T& one_of(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

enum OutputKind { kComma = 0, kFixedLength = 1, kCsv = 2, kSql = 3 };
constexpr const char* kOutputTypes[] = {"COMMA", "FIXEDLENGTH", "CSV", "SQL"};

struct Database {
  std::string name;
  std::string file;
  int type = kComma;
  int key_size = 1;
  bool top = true;
  size_t fields_written = 0;  // the fields of a record, when no @ORDER changes them
  bool ordered = false;       // an @ORDER names its fields
  std::vector<std::string> data_fields;
};

struct Plan {
  uint64_t free_bytes = 0;  // of every drive, before the run
  // A file whose writes fail once it holds so many bytes, as when another program fills
  // the disk while the run writes.
  std::string failing_file;
  uint64_t failing_after = 0;
  std::string definition;
  std::string include;
  std::map<std::string, std::string> tables;    // file name, content
  std::map<std::string, std::string> existing;  // files there before the run
  std::vector<Database> databases;
  std::string status_file;
  std::string error_file;
  std::vector<std::string> choices, counters, countsets, table_names;
};

// Sizes of every kind, for the choices that go to the ends of the ranges.
const char* const kWildSizes[] = {"0", "-1", "255", "256", "512", "513", "2047", "2048",
                                  "2147483647"};

// A size for an element in a field of `budget` characters: mostly one that fits, now and
// then one at the ends of the ranges; `optional` lets it be left out.
std::string size_text(Picks& p, int budget, bool optional) {
  if (p.chance(4)) return p.one_of(kWildSizes);
  if (optional && p.chance(40)) return "";
  return std::to_string(1 + p.below(static_cast<uint32_t>(std::max(1, std::min(budget, 24)))));
}

std::string number_text(Picks& p) {
  if (p.chance(8)) {
    const char* const wild[] = {"32767", "32768", "65535", "2147483647", "-2147483648", "-1000"};
    return p.one_of(wild);
  }
  const char* const numbers[] = {"0", "1", "2", "3", "5", "9", "10", "20", "99", "-5", "-1",
                                 "1000"};
  return p.one_of(numbers);
}

std::string quoted_value(Picks& p) {
  const char* const values[] = {"A", "B", "RED", "GREEN", "5", "-5", "15", "F6", "X",
                                "\"Light Blue\"", "\" F6\"", "\"F6 \"", "\"\"", "\"x,y\"",
                                "\"say \\\"hi\\\"\"", "\"it's\"", "\"\\\\\"", "\"a;b\"",
                                "\"  \"", "\"\\t\"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
  return p.one_of(values);
}

// A short literal, for specifications of several elements.
std::string short_literal(Picks& p) {
  const char* const values[] = {"\"-\"", "\"A\"", "\" \"", "\"\"", "\"x,\"", "\"'\"", "\"\\\"\""};
  return p.one_of(values);
}

std::string any_name(Picks& p, const std::vector<std::string>& names, const char* missing) {
  if (names.empty() || p.chance(2)) return missing;
  return names[p.below(static_cast<uint32_t>(names.size()))];
}

// One typed element of at most `budget` characters (mostly), its size left out only when
// `alone`.
std::string element(Picks& p, const Plan& plan, int budget, bool alone) {
  const char* const number_types[] = {"N", "N", "H", "O", "B", "T"};
  const char* const fills[] = {"", ";S", ";Z"};
  uint32_t kind = p.below(9);
  // A type whose lists the definition lacks is mostly swapped for INTEGER.
  bool lacking = (kind == 0 && plan.choices.empty()) || (kind == 1 && plan.counters.empty()) ||
                 (kind == 2 && plan.countsets.empty()) || (kind == 6 && plan.table_names.empty());
  if (lacking && !p.chance(3)) kind = 4;
  switch (kind) {
    case 0: {
      std::string text = "CHOICE;" + size_text(p, budget, alone) + ";" +
                         any_name(p, plan.choices, "NOSUCH");
      const char* const modes[] = {"", ";S", ";S;2", ";R", ";R", ";R;1", ";R;3", ";C", ";S;0"};
      return text + p.one_of(modes);
    }
    case 1: {
      const char* const increments[] = {"", ";1", ";1", ";-1", ";7", ";0", ";2147483647"};
      return "COUNT;" + size_text(p, budget, alone) + ";" + any_name(p, plan.counters, "NOSUCH") +
             ";" + p.one_of(number_types) + p.one_of(fills) + p.one_of(increments);
    }
    case 2:
      return "COUNTSET;" + size_text(p, budget, alone) + ";" +
             any_name(p, plan.countsets, "NOSUCH") + (p.chance(50) ? ";I" : "");
    case 3: {
      // The value's own length is its size: YMD is 10 characters, D0 2.
      const char* const formats[] = {"YMD", "DMY", "D0", "J", "ML", "WS", "Y2", "HMS24",
                                     "HMS12", "AM", "DATE", "TIME", "D&\"-\"&M0", "W"};
      const char* const actions[] = {"", "", ";D-1", ";M1&D3", ";Y-2", ";W2", ";H10&N5",
                                     ";S-30", ";D2147483647", ";M-2147483648"};
      return std::string("DATETIME;") + p.one_of(formats) + p.one_of(actions);
    }
    case 4:
      return "INTEGER;" + size_text(p, budget, alone) + ";" + number_text(p) + ";" +
             number_text(p) + ";" + p.one_of(number_types) + p.one_of(fills);
    case 5:
      return "PROJECT;" + size_text(p, budget, false);
    case 6: {
      const char* const repeats[] = {"", "", ";1", ";2", ";3", "", ";2", ";0"};
      return "TABLE;" + size_text(p, budget, alone) + ";" +
             any_name(p, plan.table_names, "NOSUCH") + p.one_of(repeats);
    }
    default: {
      const char* const kinds[] = {"ALPHA", "ALPHANUM", "FREE", "NAME", "\"abc\"", "\" x \""};
      const char* const cases[] = {"U", "L", "M"};
      const char* const pads[] = {"", "", ";\"-\"", ";\" \""};
      return "TEXT;" + size_text(p, budget, alone) + ";" + p.one_of(kinds) + ";" +
             p.one_of(cases) + p.one_of(pads);
    }
  }
}

// A specification for a field of `field_size`: mostly one element, else a few, each typed
// one with a size of its share.
std::string specification(Picks& p, const Plan& plan, int field_size) {
  if (p.chance(8)) {
    std::string value = quoted_value(p);
    return value[0] == '"' ? value : "\"" + value + "\"";
  }
  uint32_t count = p.chance(70) ? 1 : 2 + p.below(2);
  if (count == 1) return element(p, plan, field_size, true);
  std::string text;
  int share = std::max(1, field_size / static_cast<int>(count) - 1);
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += " + ";
    text += p.chance(30) ? short_literal(p) : element(p, plan, share, false);
  }
  return text;
}

// A field size: mostly small, now and then at the ends of the range.
int field_size(Picks& p) {
  if (p.chance(3)) {
    const int wild[] = {512, 513, 0, 255, 2147483647};
    return p.one_of(wild);
  }
  return 1 + static_cast<int>(p.below(16));
}

std::string condition(Picks& p, const Plan& plan, const std::vector<std::string>& fields) {
  std::string field = fields.empty() || p.chance(2)
                          ? "NOSUCH"
                          : fields[p.below(static_cast<uint32_t>(fields.size()))];
  switch (p.below(4)) {
    case 0:
      return field + ";DATA";
    case 1:
      return field + ";NODATA";
    case 2:
      return field + ";CHOICE;" + any_name(p, plan.choices, "NOSUCH");
    default: {
      const char* const items[] = {"5", "-5", "10&20", "RED", "\"Light Blue\"", "A;B", "2&1"};
      return field + ";VALUE;" + p.one_of(items);
    }
  }
}

// A name for a file the run writes: mostly its own, sometimes one of the inputs' or of
// another output, in another spelling.
std::string written_name(Picks& p, const std::string& own, const Plan& plan) {
  if (p.chance(85)) return own;
  std::vector<std::string> names = {"DEF.DEF", "def.def", "INC.DEF", "SUB\\..\\INC.DEF",
                                    "C:\\WORK\\DEF.DEF", "OUT\\X.DAT", "RUN.STS", "RUN.ERR"};
  for (const auto& table : plan.tables) names.push_back(table.first);
  for (const Database& db : plan.databases) names.push_back(db.file);
  return names[p.below(static_cast<uint32_t>(names.size()))];
}

std::string value_lists(Picks& p, Plan& plan) {
  std::string text;
  for (uint32_t i = 0, n = 1 + p.below(3); i < n; ++i) {
    std::string name = "C" + std::to_string(i);
    text += "@CHOICE, " + name + ", " + quoted_value(p);
    for (uint32_t v = 0, values = 1 + p.below(5); v < values; ++v) text += "; " + quoted_value(p);
    text += "\n";
    plan.choices.push_back(name);
  }
  for (uint32_t i = 0, n = p.below(3); i < n; ++i) {
    std::string name = "N" + std::to_string(i);
    if (p.chance(25) && !plan.choices.empty()) {
      text += "@COUNT, " + name + ", LIST;" + plan.choices[0] + ", " + std::to_string(1 + p.below(2)) +
              "\n";
    } else {
      std::string minimum = std::to_string(static_cast<int>(p.below(5)) - 2);
      std::string maximum = std::to_string(3 + p.below(200));
      if (p.chance(10)) {
        text += "@COUNT, " + name + ", NUMBER, " + number_text(p) + ", " + number_text(p) +
                ", " + number_text(p) + "\n";
      } else {
        text += "@COUNT, " + name + ", NUMBER, " + minimum + ", " + minimum + ", " + maximum + "\n";
      }
    }
    plan.counters.push_back(name);
  }
  if (!plan.counters.empty() && p.chance(60)) {
    text += "@COUNTSET, S0, \"N-\" & " +
            size_text(p, 6, false) + ";" + plan.counters[0] + ";N;Z;1";
    if (p.chance(50)) text += " & \"/\" & 2;" + plan.counters.back() + ";H;S;" + number_text(p);
    text += "\n";
    plan.countsets.push_back("S0");
  }
  for (uint32_t i = 0, n = p.below(3); i < n; ++i) {
    std::string name = "T" + std::to_string(i);
    std::string file = name + ".TBL";
    std::string content = "SYNTHOR VERSION 1.01\n@TABLE NAME, " + name + "\n@VALUE\n";
    for (uint32_t v = 0, values = 2 + p.below(5); v < values; ++v) content += quoted_value(p) + "\n";
    plan.tables[file] = content;
    plan.table_names.push_back(name);
    text += "@TABLE FILE, " + file + "\n";
  }
  if (p.chance(30)) text += "@PROJECT, \"A project\"\n";
  return text;
}

std::string report_files(Picks& p, Plan& plan) {
  std::string text;
  if (p.chance(30)) {
    plan.status_file = written_name(p, "RUN.STS", plan);
    text += "@STATUSFILE, " + plan.status_file + "\n";
  }
  if (p.chance(25)) {
    plan.error_file = written_name(p, "RUN.ERR", plan);
    text += "@ERRORFILE, " + plan.error_file + "\n";
  }
  return text;
}

std::string databases(Picks& p, Plan& plan) {
  std::string text;
  uint32_t count = 1 + p.below(5);
  for (uint32_t i = 0; i < count; ++i) {
    Database db;
    db.name = "D" + std::to_string(i);
    db.type = static_cast<int>(p.below(4));
    db.file = db.name + (db.type == kCsv ? ".CSV" : db.type == kSql ? ".SQL" : ".DAT");
    db.file = written_name(p, db.file, plan);
    text += "@DATABASE, " + db.name + ", " + db.file + ", " + kOutputTypes[db.type] + ", " +
            (p.chance(80) ? "REPLACE" : "QUIT") + "\n";
    if (p.chance(10)) plan.existing[db.file] = "old\n";
    const int key_sizes[] = {1, 2, 3, 4, 6, 8, 12, 20, 512};
    db.key_size = p.one_of(key_sizes);
    text += "@FIELD KEY, K, " + std::to_string(db.key_size) + ", " +
            (p.chance(40) ? std::string("KEYCOUNT") : specification(p, plan, db.key_size)) + "\n";
    db.fields_written = 1;
    if (i > 0 && p.chance(50)) {
      const Database& parent = plan.databases[p.below(i)];
      const char* const percents[] = {"100", "50", "0", "90", "-1", "101"};
      std::string rule = p.chance(70) ? p.one_of(percents) : condition(p, plan, parent.data_fields);
      const char* const groups[] = {"1, 1", "1, 3", "2, 2", "1, 2", "0, 1", "3, 1",
                                    "1, 2147483647"};
      text += "@FIELD PF-KEY, P, " + parent.name + ";K, " + p.one_of(groups) + ", " + rule + "\n";
      db.top = false;
      ++db.fields_written;
    }
    for (uint32_t k = 0, n = p.below(3); k < n && count > 1; ++k) {
      uint32_t other = p.below(count);
      if (other == i) continue;
      text += "@FIELD SF-KEY, S" + std::to_string(k) + ", D" + std::to_string(other) + ";K\n";
      ++db.fields_written;
    }
    for (uint32_t f = 0, n = 1 + p.below(4); f < n; ++f) {
      std::string name = "F" + std::to_string(f);
      const char* const percents[] = {"100", "100", "50", "0", "90"};
      int size = field_size(p);
      text += "@FIELD DATA, " + name + ", " + p.one_of(percents) + ", " + std::to_string(size) +
              ", " + specification(p, plan, size);
      if (!db.data_fields.empty() && p.chance(20)) {
        text += std::string(p.chance(50) ? ", DO;" : ", SKIP;") + condition(p, plan, db.data_fields);
      } else {
        db.data_fields.push_back(name);
      }
      text += "\n";
      ++db.fields_written;
    }
    if (p.chance(10)) {
      text += "@ORDER, " + db.name + ", " + (db.data_fields.empty() ? "K" : db.data_fields[0]) +
              ";K\n";
      db.ordered = true;
    }
    plan.databases.push_back(db);
  }
  for (const Database& db : plan.databases) {
    if (!db.top && !p.chance(3)) continue;
    const char* const records[] = {"1", "2", "3", "5", "10", "20", "100", "1000", "0",
                                   "2147483647"};
    text += "@GENERATE, " + db.name + ", " + p.one_of(records) + "\n";
  }
  return text;
}

// SYNTHOR_FUZZ_AVOID names kinds of input to leave out, separated by commas, so that a long
// run is not spent on a fault already known: "reports-first" places @STATUSFILE and
// @ERRORFILE only after the inputs they might name; "write-failures" leaves every write to
// succeed while the disk has room.
bool avoided(std::string_view kind) {
  const char* list = std::getenv("SYNTHOR_FUZZ_AVOID");
  return list != nullptr && std::string_view(list).find(kind) != std::string_view::npos;
}

Plan make_plan(Picks& p) {
  Plan plan;
  // Above the 2 MiB a drive must keep free unless @DRIVE FREE says otherwise: a few MiB to
  // write, or only a few KiB.
  plan.free_bytes = (2u << 20) + (p.chance(20) ? p.below(65536) : 512u << 10);
  std::string& d = plan.definition;
  d = "SYNTHOR VERSION 1.01\n";
  if (p.chance(80)) d += "@RANDOMSEED, " + number_text(p) + "\n";
  if (p.chance(10)) d += "@PROCESS, SYNTAX\n";
  if (p.chance(10)) d += "@STATUS MESSAGE, SHOWALL, ALL\n";
  if (p.chance(20)) d += "@DRIVE FREE, C, " + std::to_string(1 + p.below(2)) + "\n";
  bool reports_first = p.chance(50) && !avoided("reports-first");
  std::string lists = value_lists(p, plan);
  if (reports_first) d += report_files(p, plan);
  if (p.chance(40)) {
    plan.include = "SYNTHOR VERSION 1.01\n" + lists;
    d += "@INCLUDE FILE, INC.DEF\n";
  } else {
    d += lists;
  }
  if (!reports_first) d += report_files(p, plan);
  d += databases(p, plan);
  if (p.chance(15) && !avoided("write-failures")) {
    const Database& db = plan.databases[p.below(static_cast<uint32_t>(plan.databases.size()))];
    plan.failing_file = db.file;
    plan.failing_after = p.below(4) == 0 ? p.below(600) : p.below(200000);
  }
  return plan;
}

// --- The checks ---------------------------------------------------------------------------

size_t count_of(std::string_view text, char c) {
  size_t n = 0;
  for (char x : text) n += x == c;
  return n;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) break;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "Database : NAME" and its "  Records: 1,234" in the statistics.
std::map<std::string, uint64_t> statistics(std::string_view status) {
  std::map<std::string, uint64_t> records;
  std::string current;
  for (std::string_view line : lines_of(status)) {
    if (line.starts_with("Database : ")) {
      current = std::string(line.substr(11));
    } else if (line.starts_with("  Records: ") && !current.empty()) {
      uint64_t n = 0;
      for (char c : line.substr(11)) {
        if (c >= '0' && c <= '9') n = n * 10 + static_cast<uint64_t>(c - '0');
      }
      records[current] = n;
      current.clear();
    }
  }
  return records;
}

// The records of a file of a database and the key of each as the file shows it (empty when
// the key cannot be told apart from the other fields).
std::vector<std::string> record_keys(const Database& db, std::string_view content,
                                     bool& keys_readable) {
  std::vector<std::string_view> lines = lines_of(content);
  std::vector<std::string> keys;
  keys_readable = !db.ordered;
  size_t first = db.type == kCsv ? 1 : db.type == kSql ? 0 : 5;
  for (size_t i = first; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (db.type == kSql) {
      size_t at = line.find(" VALUES ('");
      if (!line.starts_with("INSERT INTO ") || at == std::string_view::npos) continue;
      std::string key;
      for (size_t c = at + 10; c < line.size(); ++c) {
        if (line[c] == '\'') {
          if (c + 1 < line.size() && line[c + 1] == '\'') {
            key += '\'';
            ++c;
            continue;
          }
          break;
        }
        key += line[c];
      }
      keys.push_back(key);
    } else if (db.type == kCsv) {
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      std::string key;
      if (!line.empty() && line[0] == '"') {
        for (size_t c = 1; c < line.size(); ++c) {
          if (line[c] == '"') {
            if (c + 1 < line.size() && line[c + 1] == '"') {
              key += '"';
              ++c;
              continue;
            }
            break;
          }
          key += line[c];
        }
      } else {
        key = std::string(line.substr(0, line.find(',')));
      }
      keys.push_back(key);
    } else if (db.type == kComma) {
      if (count_of(line, '"') != 2 * db.fields_written) keys_readable = false;
      size_t end = line.find('"', 1);
      keys.push_back(std::string(line.substr(1, end == std::string_view::npos ? 0 : end - 1)));
    } else {
      keys.push_back(std::string(line.substr(0, static_cast<size_t>(db.key_size))));
    }
  }
  return keys;
}

bool is_input(const Plan& plan, const TestHost& host, const std::string& name) {
  std::string path = host.posix_path(name);
  if (path == host.posix_path("DEF.DEF") || path == host.posix_path("INC.DEF")) return true;
  for (const auto& table : plan.tables) {
    if (path == host.posix_path(table.first)) return true;
  }
  return false;
}

void check_run(const Plan& plan, const TestHost& host, int exit_code) {
  check_run_ended(host, exit_code);

  std::map<std::string, std::string> inputs = plan.tables;
  inputs["DEF.DEF"] = plan.definition;
  if (!plan.include.empty()) inputs["INC.DEF"] = plan.include;
  for (const auto& [name, content] : inputs) {
    if (host.file_content(name) != content) {
      std::fprintf(stderr, "%s changed\n", name.c_str());
      fail(host, "an input file changed", exit_code);
    }
  }

  // Each written file once, by where it lies.
  std::map<std::string, std::string> written;  // path, name
  for (const Database& db : plan.databases) written[host.posix_path(db.file)] = db.file;
  if (!plan.status_file.empty()) written[host.posix_path(plan.status_file)] = plan.status_file;
  if (!plan.error_file.empty()) written[host.posix_path(plan.error_file)] = plan.error_file;
  for (const auto& [path, name] : written) {
    if (is_input(plan, host, name)) continue;
    std::optional<std::string> content = host.file_content(name);
    if (!content || content->empty()) continue;
    std::string_view text = *content;
    // An error file ends its report with a form feed after the last line.
    if (text.back() == '\f') text.remove_suffix(1);
    if (text.empty() || text.back() != '\n') fail(host, "a file ends inside a line", exit_code);
  }

  if (exit_code != 0 || plan.definition.find("@PROCESS, SYNTAX") != std::string::npos) return;
  std::string status = plan.status_file.empty()
                           ? host.captured_output()
                           : host.file_content(plan.status_file).value_or("");
  std::map<std::string, uint64_t> counted = statistics(status);
  std::map<std::string, int> users;  // how many databases write each file
  for (const Database& db : plan.databases) ++users[host.posix_path(db.file)];
  for (const Database& db : plan.databases) {
    std::string path = host.posix_path(db.file);
    if (users[path] != 1 || is_input(plan, host, db.file) ||
        (!plan.status_file.empty() && path == host.posix_path(plan.status_file)) ||
        (!plan.error_file.empty() && path == host.posix_path(plan.error_file))) {
      continue;
    }
    std::string content = host.file_content(db.file).value_or("");
    bool readable = true;
    std::vector<std::string> keys = record_keys(db, content, readable);
    if (counted.count(db.name) == 0) fail(host, "a database missing from the statistics", 0);
    if (keys.size() != counted[db.name]) {
      std::fprintf(stderr, "%s: %zu records in %s, %llu in the statistics\n", db.name.c_str(),
                   keys.size(), db.file.c_str(),
                   static_cast<unsigned long long>(counted[db.name]));
      fail(host, "a file holds other records than the statistics count", 0);
    }
    if (!readable) continue;
    std::set<std::string> seen;
    for (const std::string& key : keys) {
      if (!seen.insert(key).second) {
        std::fprintf(stderr, "%s: the key \"%s\" twice in %s\n", db.name.c_str(), key.c_str(),
                     db.file.c_str());
        fail(host, "a key written twice", 0);
      }
    }
  }
}

}  // namespace
}  // namespace synthor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace synthor;
  fuzz::Picks picks(data, size);
  fuzz::Plan plan = fuzz::make_plan(picks);
  TestHost host;
  // A small disk: a large record count ends at the free-space check.
  for (char drive = 'A'; drive <= 'Z'; ++drive) host.set_free_bytes(drive, plan.free_bytes);
  host.set_writes_use_space(true);
  if (!plan.failing_file.empty()) {
    // The host names files as the program holds them: full and upper case.
    std::string name = plan.failing_file;
    for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c == '/' ? '\\' : c;
    if (name.size() < 2 || name[1] != ':') name = "C:\\WORK\\" + name;
    host.fail_write(name, plan.failing_after);
  }
  host.write_file("DEF.DEF", plan.definition);
  if (!plan.include.empty()) host.write_file("INC.DEF", plan.include);
  for (const auto& [name, content] : plan.tables) host.write_file(name, content);
  for (const auto& [name, content] : plan.existing) {
    if (!fuzz::is_input(plan, host, name)) {
      try {
        host.write_file(name, content);
      } catch (const std::exception&) {
      }
    }
  }
  if (std::getenv("SYNTHOR_FUZZ_SHOW") != nullptr) {
    std::fprintf(stderr, "%s", plan.definition.c_str());
    if (!plan.include.empty()) std::fprintf(stderr, "--- INC.DEF\n%s", plan.include.c_str());
    for (const auto& [name, content] : plan.tables) {
      std::fprintf(stderr, "--- %s\n%s", name.c_str(), content.c_str());
    }
    if (!plan.failing_file.empty()) {
      std::fprintf(stderr, "--- writes to %s fail after %llu bytes\n", plan.failing_file.c_str(),
                   static_cast<unsigned long long>(plan.failing_after));
    }
  }
  int exit_code = run_synthor(host, {"SYNTHOR", "DEF.DEF"});
  if (std::getenv("SYNTHOR_FUZZ_SHOW") != nullptr) {
    const std::string& err = host.captured_error();
    size_t box = err.rfind("Error Occurred");
    std::fprintf(stderr, "=== exit %d %s\n", exit_code,
                 box == std::string::npos ? "" : err.substr(box, 2000).c_str());
  }
  fuzz::check_run(plan, host, exit_code);
  return 0;
}
