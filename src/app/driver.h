#pragma once
// The program run: start-up, loading of the parameter file, the run mode and the summary.
#include <string>
#include <vector>

#include "host/host.h"

namespace synthor {

struct Synthor;
struct FILE_DEF;

// How a run is carried out, beyond what the definition says.
struct RunOptions {
  // The records are made by the step-by-step path instead of the compiled plans (the tests
  // compare the two).
  bool reference_path = false;
};

// Runs SYNTHOR with the argument list (the program first) and returns the exit code.
int run_synthor(Host& host, const std::vector<std::string>& args, const RunOptions& options = {});

// The start-up state: clock, random seed, status types, built-in macros and data path.
void start_up(Synthor& s);
// Loads one definition file from its first to its last command.
void load_parameters(Synthor& s, const std::string& name);
// Carries out one complete, normalised, macro-expanded command read from `file`.
void parse_tree(Synthor& s, FILE_DEF* file, const std::string& text);
// The upper-case key word of a command (everything before its first comma).
std::string get_key_word(Synthor& s, const std::string& text);

// The driver's own commands: @INCLUDE FILE pauses `file` and loads another file, @PROCESS
// chooses the run mode.
void include_file_command(Synthor& s, FILE_DEF* file, const std::string& command);
void process_command(Synthor& s, FILE_DEF* file, const std::string& command);
}  // namespace synthor
