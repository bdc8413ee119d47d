#pragma once
// Whether the condition of a DATA or PF-KEY field lets its value (or its child group) be made,
// from the value that the condition field holds for the record being made.

namespace synthor {

struct FIELD_DEF;

bool test_condition(const FIELD_DEF& field);

}  // namespace synthor
