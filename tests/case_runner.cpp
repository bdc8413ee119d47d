/*
 * Plays a case on a TestHost and turns what the run left behind into the text that expected blocks
 * hold. run_case sets the host up from the input blocks, calls run_synthor and keeps the rendered
 * captures in a CaseResult. actual_text picks from that the text for one block, and update_case
 * rebuilds a case's expected blocks through it. The result must come from a run of the same case,
 * since only files named by its output blocks are captured.
 */
#include "case_runner.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/driver.h"
#include "host/test_host.h"
#include "render.h"

namespace synthor::testing {
namespace {

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// The name ends at the first blank; the rest is the value, used whole by some settings and split
// into words by others. A missing word makes `at` throw std::out_of_range and an unknown name
// throws too, so a misspelt setting is not passed over.
void apply_setting(TestHost& host, const std::string& setting) {
  size_t blank = setting.find(' ');
  std::string key = setting.substr(0, blank);
  std::string value = blank == std::string::npos ? "" : setting.substr(blank + 1);
  std::vector<std::string> parts = words(value);
  if (key == "cwd") {
    host.set_working_directory(value);
  } else if (key == "program") {
    host.set_program_path(value);
  } else if (key == "dpath") {
    host.set_dpath(value);
  } else if (key == "env") {
    size_t equals = value.find('=');
    if (equals == std::string::npos) throw std::runtime_error("env needs NAME=value: " + value);
    host.set_environment(value.substr(0, equals), value.substr(equals + 1));
  } else if (key == "clock") {
    host.set_clock(std::stoll(value));
  } else if (key == "free") {
    host.set_free_bytes(parts.at(0)[0], std::stoull(parts.at(1)));
  } else if (key == "console-step") {
    host.set_console_step(std::stod(value));
  } else if (key == "steady") {
    std::vector<double> readings;
    for (const std::string& part : parts) readings.push_back(std::stod(part));
    host.set_steady_readings(readings);
  } else if (key == "input") {
    host.add_console_input(unrender(expand_repeats(value)));
  } else if (key == "unmap") {
    host.unmap_drive(value.at(0));
  } else if (key == "fail-open") {
    host.fail_open(parts.at(0), parts.size() > 1 ? std::stoi(parts[1]) : 0);
  } else if (key == "fail-close") {
    host.fail_close(value);
  } else if (key == "fail-seek") {
    host.fail_seek(value);
  } else if (key == "fail-write") {
    host.fail_write(parts.at(0), parts.size() > 1 ? std::stoull(parts[1]) : 0);
  } else if (key == "writes-use-space") {
    host.set_writes_use_space(true);
  } else if (key == "fail-alloc") {
    host.fail_allocation(parts.at(0), parts.size() > 1 ? std::stoi(parts[1]) : 1);
  } else if (key == "lock") {
    host.lock_file(value);
  } else if (key == "interrupt") {
    host.interrupt_at(std::stoi(parts.at(0)), parts.size() > 1 ? std::stoi(parts[1]) : 2);
  } else if (key == "erase") {
    std::string target = parts.at(0);
    // The callback is called after this function has returned, so it holds its own copy of the
    // name and only the host by reference.
    host.on_open(parts.at(1), [&host, target] { host.erase_file(target); });
  } else {
    throw std::runtime_error("unknown setting: " + key);
  }
}

// "%% rewrite TARGET TRIGGER": the target gets the block's content when the trigger opens.
void apply_rewrite(TestHost& host, const Block& block) {
  std::vector<std::string> names = words(block.argument);
  std::string target = names.at(0);
  std::string content = unrender(expand_repeats(block.text()));
  host.on_open(names.at(1), [&host, target, content] { host.write_file(target, content); });
}

// The error summary in console bytes: the text of its title block, then each row of its box
// without the frame and the blanks that fill it up, one a line. Empty without a summary.
std::string error_summary(std::string_view bytes) {
  size_t title = bytes.rfind("Error Occurred (level ");
  if (title == std::string_view::npos) return "";
  // With no earlier line feed rfind gives npos, and npos + 1 wraps to 0, the start of the output.
  size_t line_start = bytes.rfind('\n', title) + 1;
  size_t line_end = std::min(bytes.find('\n', title), bytes.size());
  std::string_view heading = bytes.substr(line_start, line_end - line_start);
  const char frame[] = "\xDB ";
  heading.remove_prefix(std::min(heading.find_first_not_of(frame), heading.size()));
  heading = heading.substr(0, heading.find_last_not_of(frame) + 1);
  std::string out = std::string(heading) + "\n";
  // The search starts at the title line's own line end, so a box that begins on the very next line
  // is found too.
  size_t at = bytes.find("\n\xDA", line_end);
  if (at == std::string_view::npos) return render(out);
  // Moves to the end of the top border. From here `at` is the line feed before the next row, and
  // the first line without a side bar ends the box.
  at = bytes.find('\n', at + 1);
  while (at != std::string_view::npos && at + 1 < bytes.size() && bytes[at + 1] == '\xB3') {
    size_t end = std::min(bytes.find('\n', at + 1), bytes.size());
    std::string_view row = bytes.substr(at + 1, end - at - 1);
    // A row is bar, blank, 75 characters of text, blank, bar, so the text starts at offset 2. The
    // minimum keeps substr from throwing on a shorter row.
    row = row.substr(std::min<size_t>(2, row.size()), 75);
    out += std::string(row.substr(0, row.find_last_not_of(' ') + 1)) + "\n";
    at = end < bytes.size() ? end : std::string_view::npos;
  }
  return render(out);
}

// A rendered line without the blanks that end it and the mark that shows them.
std::string without_end_blanks(std::string line) {
  const std::string blank_end = "¶";
  // The mark comes off before the blanks it stands behind: "ab  ¶" becomes "ab  ", then "ab". A
  // line of blanks only ends up empty, as npos + 1 is 0.
  if (line.size() >= blank_end.size() &&
      line.compare(line.size() - blank_end.size(), blank_end.size(), blank_end) == 0) {
    line.resize(line.size() - blank_end.size());
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// For "%% stderr contains": the block's lines looked up one after the other in the lines of
// the collapsed standard error, each after the one found before it, the blanks that end a
// line ignored. A line that is found is given as written, one that is not is marked, so the
// text equals the block's exactly when every line is there in that order.
std::string contained_lines(const Block& block, const std::string& collapsed) {
  std::vector<std::string> lines;
  Block actual;
  actual.set_text(collapsed);
  for (const std::string& line : actual.lines) lines.push_back(without_end_blanks(line));
  std::string out;
  size_t next = 0;
  // With A, B, A in standard error, a block of B, A matches at 1 and 2, while B, A, B finds no
  // second B. A line not found leaves `next` where it was, so the lines after it are still looked
  // up.
  for (const std::string& line : block.lines) {
    std::string wanted = without_end_blanks(line);
    size_t at = next;
    while (at < lines.size() && lines[at] != wanted) ++at;
    if (at < lines.size()) {
      out += line + "\n";
      next = at + 1;
    } else {
      out += "(not in standard error after the lines before) " + line + "\n";
    }
  }
  return out;
}

}  // namespace

CaseResult run_case(const Case& c) {
  TestHost host;
  std::vector<std::string> args = {"SYNTHOR"};
  bool args_given = false;
  std::string first_file;
  for (const Block& block : c.blocks) {
    if (block.kind == "set") {
      apply_setting(host, block.argument);
    } else if (block.kind == "file") {
      host.write_file(block.argument, unrender(expand_repeats(block.text())));
      if (first_file.empty()) first_file = block.argument;
    } else if (block.kind == "rewrite") {
      apply_rewrite(host, block);
    } else if (block.kind == "args") {
      // Set even when the block names nothing, so "%% args" alone runs with just the program name.
      // Repetitions are expanded before the split, so blanks inside one separate arguments.
      args_given = true;
      for (const std::string& word : words(expand_repeats(block.argument))) args.push_back(word);
    }
  }
  if (!args_given && !first_file.empty()) args.push_back(first_file);

  CaseResult result;
  result.exit_code = run_synthor(host, args);
  result.standard_output = render(host.captured_output());
  result.standard_error = render(host.captured_error());
  result.standard_error_collapsed = render(collapse_overwritten(host.captured_error()));
  result.messages = error_summary(host.captured_error());
  for (const Block& block : c.blocks) {
    if (block.kind != "output") continue;
    std::optional<std::string> content = host.file_content(block.argument);
    // A missing file gets a text of its own, which sets it apart from an empty one.
    result.outputs[block.argument] = content ? render(*content) : "(no such file)\n";
  }
  for (const std::string& event : host.events()) result.events += render(event + "\n");
  return result;
}

// For an exit block the text is the code without a line end, the form its argument has. An output
// name that was not captured makes `at` throw.
std::string actual_text(const Block& block, const CaseResult& result) {
  if (block.kind == "stdout") return result.standard_output;
  if (block.kind == "stderr") {
    if (block.argument.empty()) return result.standard_error;
    if (block.argument == "collapsed") return result.standard_error_collapsed;
    if (block.argument == "contains") {
      return contained_lines(block, result.standard_error_collapsed);
    }
    throw std::runtime_error("no standard error block of the form " + block.argument);
  }
  if (block.kind == "output") return result.outputs.at(block.argument);
  if (block.kind == "events") return result.events;
  if (block.kind == "messages") return result.messages;
  if (block.kind == "exit") return std::to_string(result.exit_code);
  throw std::runtime_error("no result for a block of kind " + block.kind);
}

namespace {

bool input_block(const Block& block) {
  return block.kind == "file" || block.kind == "set" || block.kind == "args" ||
         block.kind == "rewrite";
}

}  // namespace

// Rebuilds the blocks in a fixed order: inputs as they stood, then stdout, stderr, messages,
// outputs, events and exit. stdout and exit are written even for a case that had none, the others
// only where the case has them. The count returned is of expected blocks that are new or differ;
// one that only moved does not count.
int update_case(Case& c, const CaseResult& result) {
  // This copy serves the comparison below. old_stderr points into c.blocks instead and is good
  // only until the assignment at the end.
  const std::vector<Block> before = c.blocks;
  const Block* old_stderr = c.find("stderr");
  std::vector<Block> blocks;
  for (const Block& block : before) {
    if (input_block(block)) blocks.push_back(block);
  }
  auto expected = [&](const std::string& kind, const std::string& argument) {
    Block block{kind, argument, {}};
    block.set_text(actual_text(block, result));
    blocks.push_back(block);
  };
  // A case without a stderr block is not about the console and gains none. The lines of a
  // "stderr contains" block are chosen, not captured: they stay as they are written.
  expected("stdout", "");
  if (old_stderr != nullptr && old_stderr->argument == "contains") {
    blocks.push_back(*old_stderr);
  } else if (old_stderr != nullptr) {
    expected("stderr", old_stderr->argument);
  }
  if (c.find("messages") != nullptr) expected("messages", "");
  for (const Block& block : before) {
    if (block.kind == "output") expected("output", block.argument);
  }
  if (c.find("events") != nullptr) expected("events", "");
  blocks.push_back(Block{"exit", std::to_string(result.exit_code), {}});

  int changed = 0;
  for (const Block& block : blocks) {
    if (input_block(block)) continue;
    // An exit block keeps its value in the argument, so it is looked up by kind alone and a
    // changed code shows in the comparison below. The others need the argument to tell, say, two
    // output files apart.
    auto same = std::find_if(before.begin(), before.end(), [&](const Block& old) {
      return old.kind == block.kind && (block.kind == "exit" || old.argument == block.argument);
    });
    bool unchanged =
        same != before.end() && same->argument == block.argument && same->lines == block.lines;
    if (!unchanged) ++changed;
  }
  c.blocks = blocks;
  return changed;
}

}  // namespace synthor::testing
