#pragma once
// The elements of a field data specification compiled for the values of a run: each typed
// element becomes an operation with everything decided that can be before the first record
// (its cut, its fill, the divisors of its draws, a value that stays the same), run with a
// switch on a small tag and written straight into the caller's buffer.
//
// An element operation gives exactly the draws, side effects and value of the type's value
// request (the workers), which stay as the reference the operations are tested against.
#include <cstdint>
#include <string>
#include <vector>

#include "core/field_spec.h"

namespace synthor {

struct Synthor;
struct CHOICE_DEF;
struct VAL_DEF;

// r mod d for a draw r (0 to 32767) by a multiply and a shift: for r and d below 2^15 the
// quotient (r * ceil(2^40 / d)) >> 40 is exact. A divisor above 32767 leaves every draw as it
// is (a divisor of 0 stands for a span of 2^32).
struct DrawModulo {
  uint32_t divisor = 1;
  uint64_t magic = 0;  // 0 when the remainder is the draw itself: the quotient is then 0

  static DrawModulo of(uint32_t divisor);
  uint32_t apply(uint32_t r) const {
    uint32_t quotient = static_cast<uint32_t>((uint64_t{r} * magic) >> 40);
    return r - quotient * divisor;
  }
};

enum class ElementTag : uint8_t {
  kConst,     // a literal, or a value that stays the same for the run (DATETIME, PROJECT)
  kInteger,   // INTEGER
  kChoice,    // CHOICE
  kText,      // TEXT
  kTable,     // TABLE, through its worker
  kCount,     // COUNT, through its worker
  kCountSet,  // COUNTSET, through its worker
};

// The letters of the text types in one case: a text in upper or lower case is made in its case
// at once, from letters cased before the first record.
struct CasedLetters {
  char alpha[52];
  char alphanum[62];
  char free[95];  // the printable characters from the blank on
  char vowels[5];
  char consonants[20];
  char vowels_by_20[20];  // vowels[i % 5]: a draw mod 20 picks a consonant or a vowel
};

enum class ChoiceStep : uint8_t { kSequence, kRandom, kLimitedRandom, kCurrent };
enum class TextKind : uint8_t { kAlpha, kAlphaNum, kFree, kName, kLiteral };

// The bytes after each of a choice element's texts (see ElementOp::choice_bytes). A choice
// moves this many bytes even for a shorter value: every place an element writes to has room
// for kMaxElementWrite characters.
inline constexpr uint32_t kChoicePadding = 16;

// One element of a specification, for one value request of `length` characters.
struct ElementOp {
  ElementTag tag = ElementTag::kConst;
  int8_t use = -1;   // the position of its type, whose use count a value adds to; -1 none
  uint16_t cut = 0;  // the element's value is cut at this many characters
  std::string text;     // kConst: the value; kText: the pad text
  std::string literal;  // kText kLiteral: the literal

  // kInteger: lower bound + draw mod span (no draw for equal bounds), in a number base,
  // filled on the left with `fill` up to `fill_width`.
  int32_t lower = 0;
  bool draws = false;
  DrawModulo span;
  uint8_t base = 10;
  char fill = 0;  // 0: no fill
  int32_t fill_width = 0;
  const char* digits = nullptr;

  // kChoice: the list, its values in order, how the next one is chosen.
  CHOICE_DEF* list = nullptr;
  std::vector<VAL_DEF*> choices;
  // Each value's text cut as the element writes it, at `choice_starts[i]` of `choice_bytes`,
  // every one followed by kChoicePadding bytes, so that a short value is moved in one piece.
  std::string choice_bytes;
  std::vector<uint32_t> choice_starts;
  std::vector<uint16_t> choice_lengths;
  ChoiceStep step = ChoiceStep::kSequence;
  int32_t limit = 1;
  DrawModulo values;  // mod the number of values

  // kText: a length between width / 4 and width (lower + draw mod span), at least 1 and at
  // most 255; then the letters, the pad text up to the width, and the case.
  TextKind kind = TextKind::kAlpha;
  int32_t width = 0;
  char letter_case = 'M';
  const CasedLetters* letters = nullptr;  // the letters in the text's case

  // kTable, kCount, kCountSet: the element's parsed parameters and the length of its request.
  ElementParams* params = nullptr;
  int32_t request_length = 0;

  uint64_t uses = 0;  // values given, until the statistics of the type take them
};

// The most characters an element writes: 255, or 512 for a COUNTSET.
inline constexpr uint32_t kMaxElementWrite = 512;

// A TEXT element's letters, literal and pad text in its case (from op.letter_case), so that
// its values are made in their case at once.
void case_text(ElementOp& op);
// Compiles one element of a specification for value requests of `length` characters.
void compile_element(Synthor& s, const SpecElement& element, int32_t length, ElementOp& op);
// The value of one request: written at `out` (room for kMaxElementWrite characters), its
// length returned. A request that fails is reported as the value request reports it.
uint32_t run_element(Synthor& s, ElementOp& op, char* out);
// The value of a specification of these elements, at most `limit` characters, written at
// `out` (room for `limit` and kMaxElementWrite more); its length returned.
uint32_t run_elements(Synthor& s, ElementOp* first, ElementOp* last, uint32_t limit, char* out);
// Whether no value of the element can hold white space (a blank, a tab, a line end, a
// vertical tab or a form feed), so that the writers that trim have nothing to take away.
bool free_of_white_space(const ElementOp& op);
// Whether no value of the element, cut at `cut` characters, begins or ends with white space:
// what a value of this one element alone leaves the writers that trim.
bool ends_free_of_white_space(const ElementOp& op, uint32_t cut);
// Whether every value of the element holds at least one character and its first
// (`at_start`) or last character is not white space, at most `op.cut` characters written:
// what an element at the start or the end of a value of several leaves the writers that trim.
// False where a value's length is not bounded by its cut (TABLE, COUNT, COUNTSET).
bool edge_free_of_white_space(const ElementOp& op, bool at_start);
// Whether every value of the element is made of plain characters only (printable, neither
// white space nor a byte above 127, nor a comma, a quote or a backslash), so that CSV and SQL
// write it as it is; with `blanks`, blanks among them too (which CSV writes as they are
// where they are not at a value's ends).
bool plain_characters(const ElementOp& op, bool blanks = false);
// Whether every value of the element holds at least one character.
bool never_empty(const ElementOp& op);
// Whether no value of the element holds more than `op.cut` characters: true of constants,
// INTEGER, CHOICE and TEXT; a TABLE, COUNT or COUNTSET value is cut otherwise.
bool bounded_by_cut(const ElementOp& op);

}  // namespace synthor
