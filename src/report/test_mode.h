#pragma once
// The test configuration mode: field data specifications tried at the console.

namespace synthor {

struct Synthor;

void run_test_mode(Synthor& s);

}  // namespace synthor
