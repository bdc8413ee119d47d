#pragma once
// Whether the condition of a DATA or PF-KEY field lets its value (or its child group) be made,
// from the value that the condition field holds for the record being made.
#include <string_view>

namespace synthor {

struct FIELD_DEF;

bool test_condition(const FIELD_DEF& field, std::string_view condition_value);

}  // namespace synthor
