#pragma once
// The options of the command line. "--help" (or "-h") and "--version" stand alone as the one
// argument, and only where no input file of that name is found: a definition of any name
// runs as it always did.
#include <string>
#include <string_view>

namespace synthor {

struct Synthor;

// How to run SYNTHOR, its exit codes and where the documentation is.
std::string_view help_text();
// The name and the version: "SYNTHOR 1.01".
std::string version_text();

// Shows the text that the argument asks for on standard output and ends the run with exit
// code 0; returns when the argument is a definition file to load.
void answer_option(Synthor& s, const std::string& argument);

}  // namespace synthor
