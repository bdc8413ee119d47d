#pragma once
// A database compiled for its records. After the checks, each database becomes a plan: flat
// lists of operations, one per field and one per element of a field's specification, with
// everything decided that can be decided before the first record (widths, cuts, fills, the
// divisors of the draws, the trim of the output type, constant values). A record is the plan
// run over the database's scratch area and written straight into its file's buffer.
//
// A plan makes exactly the draws, values, side effects and bytes of the step-by-step path
// (make_record and the field data types' value requests), which stays as the reference the
// plans are tested against.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datatypes/element_plan.h"
#include "generate/conditions.h"
#include "generate/key_forecast.h"

namespace synthor {

struct Synthor;
struct DB_DEF;
struct FIELD_DEF;

// What a field holds in the record being made: its bytes and their number. A value's view
// points into its database's scratch area, a key's too; a pick's view at the picked key.
struct View {
  const char* data = nullptr;
  uint32_t length = 0;
  bool has_key = true;  // a pick: false while its database has no key yet

  std::string_view text() const { return std::string_view(data, length); }
};

struct DatabasePlan;

enum class FieldTag : uint8_t {
  kData,         // a DATA field without a condition: the percentage draw, then its value
  kFixed,        // a kData field that every draw meets, of constants only: its value was
                 // made with the plan, and a record makes only the draw
  kConditional,  // a DATA field with a condition: empty now, made in the second pass
  kPick,         // an SF-KEY: the pick of a key of its database
};

// A field of the first pass, in definition order.
struct FieldOp {
  FieldTag tag = FieldTag::kData;
  uint32_t position = 0;   // the field's position in the schema (its statistics)
  uint32_t percent = 0;    // kData, kFixed: a value when the draw mod 100 is at most this
  bool always = false;     // kData, kFixed: a percentage of 99 or more, which every draw meets
  uint32_t first = 0;      // kData, kFixed, kConditional: its elements
  uint32_t last = 0;
  ElementOp* element = nullptr;  // kData, kFixed, kConditional: its first element
  bool one_element = false;      // kData, kFixed, kConditional: the value is its only element's
  uint32_t limit = 0;      // the value's length at most
  View* view = nullptr;    // what the field holds
  char* buffer = nullptr;  // kData, kFixed, kConditional: where its value is made (the view's
                           // data)
  DatabasePlan* from = nullptr;  // kPick: the plan of the database picked from
  DrawModulo modulo{0, 0};       // kPick: mod the number of keys at the last pick
  uint64_t count = 0;  // records in which it had a value (kFixed: was made), until the
                       // statistics take them
};

// A DATA field with a condition, for the second pass in definition order.
struct ConditionOp {
  uint32_t field = 0;            // its FieldOp
  const View* tested = nullptr;  // the condition field's value
  ConditionTest holds;           // the condition
};

// A field of the record as its file gets it, in output order.
struct OutputOp {
  const View* view = nullptr;
  uint32_t width = 0;     // the field's width, at most 512
  bool trim = true;       // false when no value can hold white space to take away
  bool plain = false;     // every value is plain characters, which CSV and SQL write as they are
  bool pick = false;      // an SF-KEY, which may carry no key
  bool bare = false;      // CSV: no value begins or ends with white space or holds a
                          // character to quote or change: written as it is, or "" empty
  bool filled = false;    // every record's value holds one character at least (a pick's,
                          // where it has a key)
  uint32_t most = 0;      // the most bytes its view can hold
};

// The bytes around the views of a line whose fields are all written as they are: `open`
// (0 or 1) double quote first, `between` after each view, `end` in place of the last one.
struct LineForm {
  uint8_t open = 0;
  uint8_t between_length = 1;
  uint8_t end_length = 1;
  char between[4] = {',', 0, 0, 0};
  char end[4] = {'\n', 0, 0, 0};
};

struct DatabaseRun;
struct FILE_DEF;
class OutputBuffer;

struct DatabasePlan {
  const DB_DEF* db = nullptr;
  DatabaseRun* run = nullptr;       // the database's generation state
  FILE_DEF* file = nullptr;         // its open output
  OutputBuffer* out = nullptr;      // and that output's buffer
  DatabasePlan* parent = nullptr;   // the plan of the database a PF-KEY names
  int32_t output_type = 0;
  bool trims = false;               // the output type strips blanks at both ends
  std::string insert_prefix;        // SQL: "INSERT INTO "NAME" VALUES ("

  // The key: counted, its next number's decimal digits stepped in place at the start of the
  // scratch area and blanks after them to its size, or made from the key field's data elements.
  bool counted_key = false;
  uint32_t key_size = 0;
  uint32_t key_first = 0;
  uint32_t key_last = 0;
  uint32_t key_limit = 0;
  uint32_t digit_count = 0;
  uint32_t counter = 1;  // the number of the key made last
  bool key_made = false;
  uint32_t step = 1;  // what the counter steps by
  bool counter_wrapped = false;
  View key;         // the key as made (a counted key filled with blanks to its size)
  uint64_t key_code = 0;  // a random key: its code in the key store's index
  bool key_as_written = false;  // a random key is made of elements free of white space, so
                                // its file shows it as it is made
  View key_digits;  // a counted key's digits alone, as the writers that trim write it
  KeyForecast forecast;  // a random key: the next records' keys made ahead

  std::vector<ElementOp> elements;
  std::vector<FieldOp> fields;
  std::vector<ConditionOp> conditions;
  std::vector<OutputOp> output;
  uint32_t key_position = 0;     // the KEY field's position, for its statistics
  uint32_t parent_position = 0;  // the PF-KEY field's position, if any
  uint64_t records = 0;          // records made, until the statistics take them
  uint64_t parent_count = 0;     // records whose PF-KEY carried a key, where it is tested
  bool parent_key_tested = false;  // the parent's key may be empty: each record tests it
  const View* group_tested = nullptr;  // a PF-KEY with a condition: the parent's value tested
  // The size of a group under a parent's record: the lower bound, and a draw mod the span
  // added where the bounds differ.
  uint32_t group_lower = 0;
  bool group_draws = false;
  bool group_by_condition = false;  // the PF-KEY has a condition, else a percentage
  uint32_t group_percent = 0;  // a group when the draw mod 100 is at most this
  DrawModulo group_span{1, 0};
  std::vector<DatabasePlan*> children;  // the plans of the child databases, in child order
  uint32_t max_record = 0;              // the most bytes a record can take in its file
  bool plain_line = false;  // with one field at least, every field written as its view holds
                            // it (COMMA: none trimmed or longer than its width; CSV: every
                            // field bare): the views and the bytes of `line`
  LineForm line;
  // CSV's plain line: each field that may be empty is written through a view of its own,
  // which shows "" where the value is empty (a bare pick is empty only without a key, and
  // shows nothing then).
  struct ShownEmpty {
    const View* value = nullptr;
    View* shown = nullptr;
  };
  std::vector<ShownEmpty> shown_empty;
  std::vector<View> shown_views;  // room reserved once: the output points at them
  std::vector<char> spill;  // a record that does not fit the rest of the file's block

  // The scratch area: the key, then each value, each with room for its largest value and one
  // element more; the views of the values and picks.
  std::vector<char> scratch;
  std::vector<View> views;
};

// Where the walk of the child groups stands in one database.
struct ChildFrame {
  DatabasePlan* parent = nullptr;
  size_t next_child = 0;
  DatabasePlan* child = nullptr;
  uint32_t left = 0;  // records of `child` still to make under the parent's record
};

struct RecordPlans {
  std::vector<std::unique_ptr<DatabasePlan>> plans;  // by database position
  bool shows_empty = false;  // a plan has fields shown through views of their own
  std::vector<ChildFrame> stack;
};

// Compiles every database of the checked and ordered schema, once its outputs are open and
// its key stores prepared.
void compile_plans(Synthor& s, RecordPlans& plans);
// The records `first` to `last` (from 0, the last not included) of a top-level database,
// each with its child groups, depth first, as make_top_record and make_child_records make
// them; before each, the progress line of the records still to make.
void make_plan_records(Synthor& s, RecordPlans& plans, const DB_DEF& top, uint32_t first,
                       uint32_t last);
// Hands the counts the plans kept to the statistics of the run.
void finish_plans(Synthor& s, RecordPlans& plans);

}  // namespace synthor
