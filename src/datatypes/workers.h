#pragma once
// The workers behind the field data types. A worker parses an element's parameter text once
// (`parse`, which reports what is wrong and returns nullptr for the answer "e2"), then answers
// check, value and size requests from the parsed parameters (`work`).
//
// `plan` compiles an element for the value requests of a run (see element_plan.h): the
// operation it fills gives what `work` gives for a value request of that length.
//
// `work` gets the request (kCheck, kValue or kSize), the caller's length and a buffer; it
// returns false for the answer "e2" (after reporting), else true with, for a value request,
// the value in `out` and, for a size request, the size as decimal text in `out`. A check
// request leaves `out` alone. `out` is the caller's buffer and is reused: write it with
// assign/append, never keep a reference to it.
#include <memory>
#include <string>
#include <string_view>

#include "core/field_spec.h"

namespace synthor {

struct Synthor;
struct ElementOp;

enum FieldRequest : int { kName = 0, kSyntax = 1, kCheck = 2, kStatistics = 3, kValue = 4, kSize = 5 };

using ParseFunction = std::unique_ptr<ElementParams> (*)(Synthor& s, std::string_view params);
using WorkFunction = bool (*)(Synthor& s, ElementParams& params, int request, int length,
                              std::string& out);
using PlanFunction = void (*)(Synthor& s, ElementParams& params, int length, ElementOp& op);

#define SYNTHOR_WORKER(type)                                                            \
  std::unique_ptr<ElementParams> parse_##type(Synthor& s, std::string_view params);   \
  bool work_##type(Synthor& s, ElementParams& params, int request, int length, std::string& out); \
  void plan_##type(Synthor& s, ElementParams& params, int length, ElementOp& op);

SYNTHOR_WORKER(choice)
SYNTHOR_WORKER(count)
SYNTHOR_WORKER(countset)
SYNTHOR_WORKER(datetime)
SYNTHOR_WORKER(integer)
SYNTHOR_WORKER(project)
SYNTHOR_WORKER(table)
SYNTHOR_WORKER(text)

#undef SYNTHOR_WORKER

// A TABLE element's value written at `out`, as work_table gives it for a value request of
// `length` characters; its length returned.
uint32_t table_value(Synthor& s, ElementParams& params, int length, char* out);

// The size answer of the workers that take an optional size argument: "%d" or "-1".
void size_answer(bool given, int size, std::string& out);
// Cuts a value at `limit` characters and at the width (a negative width gives the empty text).
void cut_value(std::string& value, size_t limit, int width);

}  // namespace synthor
