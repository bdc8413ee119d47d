/*
 * Scans definition text character by character, tracking double quotes so that white space,
 * separators and comment marks count only outside them. A backslash with the quote or backslash
 * after it is taken as a pair before the quote test. item_end finds where an item stops, and the
 * functions that step, count and split are built on it, so they agree on what an item is. Failures
 * are stored as rows before syntax_error or end_run is called; where syntax_error returns, in TEST
 * mode, the scanning functions still give a usable result.
 */
#include "core/text.h"

#include <cstring>

#include "core/context.h"
#include "core/errors.h"

namespace synthor {
namespace {

// Stores the file context, the message and the name of a name that breaks the rules.
void store_name_failure(Synthor& s, const char* message, std::string_view name) {
  // The file context goes in first, so the rows lead from the place to the cause and then to the
  // name.
  show_file_context(s);
  add_error_message(s, message);
  add_error(s, "Name: %s", row_text(name).c_str());
}

}  // namespace

void unbalanced_quotes(Synthor& s) {
  // This replaces the command's own syntax message. With an empty text the report has no input row
  // and no caret.
  s.errors.syntax_message = "Unbalanced double quotes '\"'";
  syntax_error(s, "", 0);
}

// Plain ASCII ranges, independent of the locale: a byte such as 0xE9 is not a letter.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_case(c);
  return out;
}

// Works in place. No step writes more characters than it has read, so `out` never passes `i` and
// unread text is never overwritten.
void normalise_text(Synthor& s, std::string& text, int options) {
  bool remove_quotes = options & kNormaliseRemoveQuotes;
  bool cut_comment = options & kNormaliseCutComment;
  bool quoted = false;
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Tested before the quote so that an escaped quote does not open or close quotes. When quotes
    // are removed the backslash goes too and the protected character stays. Before any other
    // character a backslash is ordinary text.
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
      if (!remove_quotes) text[out++] = c;
      text[out++] = text[++i];
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      if (!remove_quotes) text[out++] = c;
      continue;
    }
    if (quoted) {
      // The quoted run up to the next quote or backslash stays as it is.
      size_t run = i + 1;
      while (run < text.size() && text[run] != '"' && text[run] != '\\') ++run;
      // Source and destination lie in the same string and may overlap, which memmove allows.
      // Nothing needs moving until a character has been dropped.
      if (out != i) std::memmove(&text[out], &text[i], run - i);
      out += run - i;
      // The loop's own increment then lands on the quote or backslash that ended the run.
      i = run - 1;
      continue;
    }
    if (is_white_space(c)) continue;
    // White space outside quotes is already gone, so blanks found at the end here came from inside
    // quotes that were removed.
    if (cut_comment && c == '@' && i + 1 < text.size() && text[i + 1] == '*') {
      while (out > 0 && is_white_space(text[out - 1])) --out;
      break;
    }
    text[out++] = upper_case(c);
  }
  // The text is cut to its new length before the report, so in TEST mode the caller gets the
  // normalised text.
  text.resize(out);
  if (quoted) unbalanced_quotes(s);
}

// The scan starts outside quotes, so `from` must be the start of an item.
size_t item_end(Synthor& s, std::string_view text, size_t from, char separator, bool* unbalanced) {
  bool quoted = false;
  size_t i = from;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == separator) {
      return i;
    }
  }
  // Set only when the scan reaches the end of the text; a return at a separator leaves the
  // caller's value as it was.
  if (unbalanced != nullptr) *unbalanced = quoted;
  if (quoted) unbalanced_quotes(s);
  return text.size();
}

// At the end of the text the result is the size, which stops the callers' loops. A closing
// separator therefore begins no further item: "a;" has one item, ";a" has two.
size_t next_item(Synthor& s, std::string_view text, size_t from, char separator) {
  size_t end = item_end(s, text, from, separator);
  return end < text.size() ? end + 1 : end;
}

size_t count_items(Synthor& s, std::string_view text, char separator) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at = next_item(s, text, at, separator)) ++count;
  return count;
}

std::vector<std::string> split_items(Synthor& s, std::string_view text, char separator) {
  std::vector<std::string> items;
  for (size_t at = 0; at < text.size();) {
    size_t end = item_end(s, text, at, separator);
    items.emplace_back(text.substr(at, end - at));
    at = end < text.size() ? end + 1 : end;
  }
  return items;
}

// Index 0 is taken to be the opening quote, so the scan begins at 1.
int check_literal(Synthor& s, std::string_view element, char delimiter) {
  size_t last = element.empty() ? 0 : element.size() - 1;
  size_t last_quote = 0;
  bool doubled = false;
  size_t i = 1;
  while (i < element.size()) {
    char c = element[i];
    if (c == '"') {
      last_quote = i;
      // Two quotes side by side mean that a delimiter is missing between them.
      if (i + 1 < element.size() && element[i + 1] == '"') {
        doubled = true;
        break;
      }
      ++i;
    } else if (c == '\\' && i + 1 < element.size() &&
               (element[i + 1] == '"' || element[i + 1] == '\\')) {
      // The pair may carry `i` past the last character when the final quote is escaped; the test
      // for `i == last` then refuses the literal.
      i += 2;
    } else {
      ++i;
    }
    if (i >= last) break;
  }
  // The scan normally stops on the last character without examining it, and that character must be
  // a quote. For a bare pair of quotes it starts on the last one and steps past it, so the empty
  // literal is refused with position 2.
  bool passed = !doubled && i == last && element.size() >= 2 && element[last] == '"';
  if (passed) return 0;
  add_error(s, "Missing delimiter: %c", delimiter);
  return static_cast<int>(last_quote) + 1;
}

void check_name(Synthor& s, std::string_view name) {
  // The empty test comes first because name[0] needs at least one character.
  if (name.empty() || !is_letter(name[0])) {
    store_name_failure(s, "NAME must start with a letter", name);
    end_run(s, kLevelLoad);
  }
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (!is_letter(c) && !is_digit(c) && c != '_') {
      store_name_failure(s, "Illegal character in NAME", name);
      // "Name: " is 6 characters, so the caret lands under the bad one: in "A-B" it is at index 1,
      // after 7 dashes.
      add_error(s, "%s^", std::string(i + 6, '-').c_str());
      end_run(s, kLevelLoad);
    }
  }
}

size_t argument_start(std::string_view command) {
  size_t comma = command.find(',');
  return comma == std::string_view::npos ? command.size() : comma + 1;
}

bool word_argument(Synthor& s, const std::string& command, std::string& word, size_t& at) {
  at = argument_start(command);
  // Covers both a command without a comma and one that ends at its comma.
  if (at >= command.size()) {
    syntax_error(s, command, static_cast<int>(at));
    return false;
  }
  word = command.substr(at);
  // Only the copy is rewritten, so `at` still fits the original command for a caret. An argument
  // of blanks alone becomes an empty word and still returns true.
  normalise_text(s, word, kNormaliseRemoveQuotes);
  return true;
}

void unknown_word(Synthor& s, const char* what, const std::string& word,
                  const std::string& command, size_t at) {
  show_file_context(s);
  add_error(s, "Unknown %s type: %s", what, row_text(word).c_str());
  syntax_error(s, command, static_cast<int>(at));
}

// A missing character and one at the very start both give an empty text.
std::string text_before(std::string_view text, char character) {
  size_t at = text.find(character);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string text_after(std::string_view text, char character) {
  size_t at = text.find(character);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(at + 1));
}

void append_text(std::string& destination, std::string_view text, size_t limit) {
  // After this test the size is below the limit, so the subtraction for the free space cannot
  // wrap.
  if (destination.size() >= limit) {
    destination.resize(limit);
    return;
  }
  destination.append(text.substr(0, limit - destination.size()));
}

}  // namespace synthor
