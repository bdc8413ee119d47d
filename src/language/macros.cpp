#include "language/input_files.h"
#include "language/macros.h"

#include <algorithm>

#include "core/context.h"
#include "core/errors.h"
#include "core/file_state.h"
#include "core/format.h"
#include "core/records.h"
#include "core/text.h"
#include "core/tracked_files.h"

namespace synthor {
namespace {

// Gives LINENUMBER the line count of the file read last, if a line was read since.
void settle_line_number(Synthor& s) {
  const FILE_DEF* file = s.macros.line_number_due;
  if (file == nullptr) return;
  s.macros.line_number_due = nullptr;
  set_macro(s, "LINENUMBER", comma_number(file->line_count));
}

MACRO_DEF* find_macro(Synthor& s, const std::string& name) {
  settle_line_number(s);
  for (MACRO_DEF& macro : s.macros.macros) {
    if (macro.name == name) return &macro;
  }
  return nullptr;
}

void store_not_found(Synthor& s, const std::string& name) {
  add_error(s, "MACRO name not found: %s", row_text(name).c_str());
}

[[noreturn]] void not_found(Synthor& s, const std::string& name) {
  store_not_found(s, name);
  end_run(s, kLevelLoad);
}

}  // namespace

void set_macro(Synthor& s, std::string_view name, std::string_view given_value) {
  // A copy first: the value may be a view of another macro's value, which may move below.
  std::string value(given_value);
  std::string key = upper_case(name);
  MACRO_DEF* macro = find_macro(s, key);
  if (macro == nullptr) {
    if (allocation_refused(s, "MACRO_DEF")) out_of_memory(s, "MACRO_DEF", sizeof(MACRO_DEF));
    s.macros.macros.push_back(MACRO_DEF{key, std::string()});
    macro = &s.macros.macros.back();
  }
  macro->value = std::move(value);
}

const std::string& macro_value(Synthor& s, std::string_view name) {
  std::string key = upper_case(name);
  MACRO_DEF* macro = find_macro(s, key);
  if (macro == nullptr) not_found(s, key);
  return macro->value;
}

void remove_macro(Synthor& s, std::string_view name) {
  std::string key = upper_case(name);
  settle_line_number(s);
  auto& list = s.macros.macros;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const MACRO_DEF& macro) { return macro.name == key; });
  if (it == list.end()) not_found(s, key);
  list.erase(it);
}

namespace {

// One replacement pass. A reference that cannot be replaced, or a result that grows too long,
// is reported: with `end_on_fault` the run ends, otherwise `fault` is set and the text is left
// as it was.
bool replace_pass(Synthor& s, std::string& text, bool end_on_fault, bool& fault) {
  auto failed = [&]() {
    if (end_on_fault) end_run(s, kLevelLoad);
    fault = true;
    return false;
  };
  auto lookup = [&](std::string_view name) -> const MACRO_DEF* {
    std::string key = upper_case(name);
    const MACRO_DEF* macro = find_macro(s, key);
    if (macro == nullptr) store_not_found(s, key);
    return macro;
  };
  // Without a reference or a quote a pass has nothing to do.
  if (text.find('<') == std::string::npos && text.find('"') == std::string::npos) return false;
  if (text == "<LINENUMBER>") {
    const MACRO_DEF* macro = lookup("LINENUMBER");
    if (macro == nullptr) return failed();
    text = macro->value;
    return false;
  }
  std::string& result = s.macros.work;
  result.clear();
  size_t length = 0;  // of the whole result, also past the limit
  auto append = [&](std::string_view part) {
    length += part.size();
    if (length <= kMaxCommandLength) result.append(part);
  };
  bool quoted = false;
  bool replaced = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
      append(std::string_view(text).substr(i, 2));
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      append("\"");
    } else if (!quoted && c == '<') {
      size_t close = text.find('>', i + 1);
      if (close == std::string::npos) {
        add_error_message(s, "MACRO REPLACEMENT: Cannot find terminating '>'");
        return failed();
      }
      const MACRO_DEF* macro = lookup(std::string_view(text).substr(i + 1, close - i - 1));
      if (macro == nullptr) return failed();
      append(macro->value);
      replaced = true;
      i = close;
    } else {
      // This character and the ordinary ones after it, up to the next that may matter.
      size_t next = i + 1;
      while (next < text.size() && text[next] != '\\' && text[next] != '"' &&
             (quoted || text[next] != '<')) {
        ++next;
      }
      append(std::string_view(text).substr(i, next - i));
      i = next - 1;
    }
  }
  if (quoted) unbalanced_quotes(s);
  if (length > kMaxCommandLength) {
    store_command_too_long(s, "MACRO REPLACEMENT: ", length);
    return failed();
  }
  // Without a replacement the result is the text itself.
  if (replaced) text.assign(result);
  return replaced;
}

}  // namespace

bool replace_macros(Synthor& s, std::string& text) {
  bool fault = false;
  return replace_pass(s, text, true, fault);
}

void expand_macros(Synthor& s, std::string& text) {
  while (replace_macros(s, text)) {
  }
}

bool expand_macros_reported(Synthor& s, std::string& text) {
  bool fault = false;
  while (replace_pass(s, text, false, fault)) {
  }
  return !fault;
}

void macro_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@MACRO, name, value";
  size_t first = command.find(',');
  size_t second = first == std::string::npos ? std::string::npos : command.find(',', first + 1);
  if (second == std::string::npos || second + 1 >= command.size()) {
    syntax_error(s, command,
                 static_cast<int>(second == std::string::npos ? command.size() : second));
    return;
  }
  std::string name = command.substr(first + 1, second - first - 1);
  check_name(s, name);
  set_macro(s, name, std::string_view(command).substr(second + 1));
}

void macro_out_command(Synthor& s, const std::string& command) {
  s.errors.syntax_message = "@MACRO OUT, name";
  size_t at = argument_start(command);
  std::string name = command.substr(at);
  size_t other = name.find(',');
  if (other != std::string::npos) {
    syntax_error(s, command, static_cast<int>(at + other));
    return;
  }
  remove_macro(s, name);
}

}  // namespace synthor
