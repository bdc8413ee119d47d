#pragma once
// The test configuration mode: field data specifications tried at the console, each shown as
// it was read and with the value it gives, with a transcript on the status channel.

namespace synthor {

struct Synthor;

// Reads entries from the console until an empty line or the end of the input. Nothing typed
// ends the run: a faulty entry shows its messages in a box and the next prompt follows.
void run_test_mode(Synthor& s);

}  // namespace synthor
