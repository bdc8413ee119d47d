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

namespace synthor {

struct Synthor;
struct DB_DEF;
struct FIELD_DEF;

enum class ConditionTest : uint8_t { kData, kNoData, kChoice, kValue };

enum class FieldTag : uint8_t {
  kData,         // a DATA field without a condition: the percentage draw, then its value
  kConditional,  // a DATA field with a condition: empty now, made in the second pass
  kPick,         // an SF-KEY: the pick of a key of its database
};

// A field of the first pass, in definition order.
struct FieldOp {
  FieldTag tag = FieldTag::kData;
  uint32_t position = 0;   // the field's position in the schema (its statistics)
  uint32_t slot = 0;       // kData, kConditional: the value's slot
  uint32_t percent = 0;    // kData: a value when the draw mod 100 is at most this
  uint32_t first = 0;      // kData, kConditional: its elements
  uint32_t last = 0;
  uint32_t limit = 0;      // the value's length at most
  uint32_t reference = 0;  // kPick: the plan of the database picked from
  uint32_t pick = 0;       // kPick: the pick slot
  uint64_t count = 0;      // records in which it had a value, until the statistics take them
};

// A DATA field with a condition, for the second pass in definition order.
struct ConditionOp {
  uint32_t field = 0;  // its FieldOp
  uint32_t tested = 0;  // the slot of the condition field
  ConditionTest test = ConditionTest::kData;
  bool skip = false;  // SKIP: a value where the condition does not hold
  const FIELD_DEF* definition = nullptr;  // kChoice, kValue: the condition's operands
};

enum class OutputSource : uint8_t {
  kKey,        // the database's key
  kParentKey,  // a PF-KEY: the key of the parent's record being made
  kPicked,     // an SF-KEY: the picked key, or none
  kValue,      // a DATA field's value
};

// A field of the record as its file gets it, in output order.
struct OutputOp {
  OutputSource source = OutputSource::kValue;
  uint32_t slot = 0;       // kValue: the value slot; kPicked: the pick slot
  uint32_t reference = 0;  // kParentKey, kPicked: the plan of the database referred to
  uint32_t width = 0;      // the field's width, at most 512
  bool trim = true;        // false when no value can hold white space to take away
};

// The state of one pick: the entry picked for the record being made, and the divisor of the
// last pick (the number of keys, which grows while their database is made).
struct PickSlot {
  bool has_key = false;
  uint32_t entry = 0;
  DrawModulo modulo{0, 0};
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
  std::string insert_prefix;        // SQL: "INSERT INTO "NAME" VALUES ("

  // The key: counted, its next number's decimal digits right-aligned in `digits` (stepped in
  // place), or made from its specification's elements.
  bool counted_key = false;
  uint32_t key_size = 0;
  uint32_t key_first = 0;
  uint32_t key_last = 0;
  uint32_t key_limit = 0;
  char digits[24] = {};
  uint32_t digit_count = 0;
  uint32_t counter = 1;
  uint32_t step = 1;  // what the counter steps by
  bool counter_wrapped = false;
  uint32_t key_trimmed = 0;  // a counted key: the length of its digits (0: trim when written)

  std::vector<ElementOp> elements;
  std::vector<FieldOp> fields;
  std::vector<ConditionOp> conditions;
  std::vector<OutputOp> output;
  uint32_t key_position = 0;     // the KEY field's position, for its statistics
  uint32_t parent_position = 0;  // the PF-KEY field's position, if any
  bool has_parent = false;
  uint64_t records = 0;       // records made, until the statistics take them
  uint64_t parent_count = 0;  // records whose PF-KEY carried a key
  uint32_t group_tested = 0;       // a PF-KEY with a condition: the tested slot of the parent
  std::vector<uint32_t> children;  // the plans of the child databases, in child-list order
  uint32_t max_record = 0;         // the most bytes a record can take in its file
  std::vector<char> spill;         // a record that does not fit the rest of the file's block

  // The scratch area: the key, then each value slot, each with room for its largest value
  // and one element more.
  std::vector<char> scratch;
  std::vector<uint32_t> slot_start;
  std::vector<uint32_t> slot_length;
  std::vector<PickSlot> picks;
  std::vector<std::pair<uint32_t, uint32_t>> slot_fields;  // (field position, slot)
  uint32_t key_length = 0;

  char* slot(uint32_t index) { return scratch.data() + slot_start[index]; }
  std::string_view value(uint32_t index) const {
    return std::string_view(scratch.data() + slot_start[index], slot_length[index]);
  }
  std::string_view key() const { return std::string_view(scratch.data(), key_length); }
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
  std::vector<ChildFrame> stack;
};

// Compiles every database of the checked and ordered schema, once its outputs are open and
// its key stores prepared.
void compile_plans(Synthor& s, RecordPlans& plans);
// One record of a top-level database and its child groups, depth first, as make_top_record
// and make_child_records make them.
void make_plan_records(Synthor& s, RecordPlans& plans, const DB_DEF& top);
// Hands the counts the plans kept to the statistics of the run.
void finish_plans(Synthor& s, RecordPlans& plans);

}  // namespace synthor
