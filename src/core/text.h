#pragma once
// The lexical rules of the definition language: white space and letter case do not matter
// outside double quotes, double quotes protect text, and a backslash protects a double quote
// or a backslash.
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

struct Synthor;

// Options of normalise_text (a bit set).
inline constexpr int kNormalisePlain = 1;
inline constexpr int kNormaliseCutComment = 2;
inline constexpr int kNormaliseRemoveQuotes = 4;

// Rewrites the text in canonical form: white space outside quotes dropped, letters outside
// quotes upper case; optionally cut at an "@*" outside quotes and without the quotes.
void normalise_text(Synthor& s, std::string& text, int options);

// The syntax error of a text that ends inside double quotes (returns only in TEST mode).
void unbalanced_quotes(Synthor& s);

// The end of the item that begins at `from`: the first separator outside double quotes, or
// the end of the text. Unbalanced quotes are reported as a syntax error; since that report
// returns in TEST mode, `unbalanced` (if given) tells the caller it was made.
size_t item_end(Synthor& s, std::string_view text, size_t from, char separator,
                bool* unbalanced = nullptr);
// Where the next item begins: just after the separator that ends the one at `from`.
size_t next_item(Synthor& s, std::string_view text, size_t from, char separator);
size_t count_items(Synthor& s, std::string_view text, char separator);
// The items of the text in order, as count_items counts them.
std::vector<std::string> split_items(Synthor& s, std::string_view text, char separator);

// 0 when the element (which begins with a double quote) is one complete quoted literal,
// else the position where the delimiter is missing (a message is stored).
int check_literal(Synthor& s, std::string_view element, char delimiter);
// Returns only when the name is valid: a letter, then letters, digits and "_".
void check_name(Synthor& s, std::string_view name);

// Where the arguments of a command begin: just after its first comma, or its end.
size_t argument_start(std::string_view command);
// The argument of a command that takes one word ("@PROCESS, RUN"), its quotes removed, and in
// `at` where it begins. A command without one is a syntax error of the current syntax
// message: false then (after which only TEST mode goes on).
bool word_argument(Synthor& s, const std::string& command, std::string& word, size_t& at);
// Reports a word that the command does not know ("Unknown PROCESS type: X") with the file
// context and the syntax error at the word; ends the run outside TEST mode.
void unknown_word(Synthor& s, const char* what, const std::string& word,
                  const std::string& command, size_t at);

std::string text_before(std::string_view text, char character);
std::string text_after(std::string_view text, char character);
// Appends so that the destination holds at most `limit` characters.
void append_text(std::string& destination, std::string_view text, size_t limit);

// A blank, a tab, a line end, a vertical tab or a form feed.
inline bool is_white_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool is_letter(char c);
bool is_digit(char c);
char upper_case(char c);
std::string upper_case(std::string_view text);

}  // namespace synthor
