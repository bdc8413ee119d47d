/*
 * Turns a table file of "%%" blocks into cases in memory and back again. The reader goes line by
 * line: a header line opens a case or adds a block to the newest one, and a plain line joins the
 * newest block if its kind holds content. The writer emits the same form to the path the cases
 * came from, so they can be changed in between.
 */
#include "case_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace synthor::testing {
namespace {

bool one_line(const std::string& kind) {
  return kind == "case" || kind == "set" || kind == "args" || kind == "exit";
}

}  // namespace

bool Block::has_content() const { return !one_line(kind); }

std::string Block::text() const {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// A line end after the last line adds no empty line: "a\n\nb\n" gives "a", "" and "b". Without
// that last line end the lines are the same, so text() gives one back either way.
void Block::set_text(const std::string& text) {
  lines.clear();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
}

// The pointer goes into `blocks` and is good only until that vector changes.
const Block* Case::find(const std::string& kind) const {
  for (const Block& block : blocks) {
    if (block.kind == kind) return &block;
  }
  return nullptr;
}

CaseFile read_case_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  CaseFile file;
  file.path = path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("%% ", 0) == 0 || line == "%%") {
      std::string head = line.size() > 3 ? line.substr(3) : "";
      size_t blank = head.find(' ');
      Block block;
      block.kind = head.substr(0, blank);
      block.argument = blank == std::string::npos ? "" : head.substr(blank + 1);
      if (block.kind == "case") {
        file.cases.push_back(Case{block.argument, number, {}});
        continue;
      }
      if (file.cases.empty()) throw std::runtime_error(path + ": block before the first case");
      file.cases.back().blocks.push_back(block);
      continue;
    }
    if (file.cases.empty()) {
      file.preamble.push_back(line);
    } else if (!file.cases.back().blocks.empty() &&
               file.cases.back().blocks.back().has_content()) {
      file.cases.back().blocks.back().lines.push_back(line);
    }
  }
  return file;
}

void write_case_file(const CaseFile& file) {
  std::ofstream out(file.path, std::ios::binary);
  for (const std::string& line : file.preamble) out << line << "\n";
  for (size_t i = 0; i < file.cases.size(); ++i) {
    const Case& c = file.cases[i];
    out << "%% case " << c.name << "\n";
    for (const Block& block : c.blocks) {
      out << "%% " << block.kind;
      if (!block.argument.empty()) out << " " << block.argument;
      out << "\n";
      for (const std::string& line : block.lines) out << line << "\n";
    }
    // The reader drops this blank line only after a one-line block; after a block with content it
    // becomes part of that content.
    if (i + 1 < file.cases.size()) out << "\n";
  }
}

std::vector<std::string> case_files(const std::string& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".cases") paths.push_back(entry.path().string());
  }
  // The directory iterator gives no fixed order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace synthor::testing
