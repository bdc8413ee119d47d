/*
 * Answers the options of the command line before any definition is loaded. answer_option compares
 * the argument with the option words, gives way to an input file of the same name, and otherwise
 * writes one of the two texts and ends the run. program_run calls it after start_up and before the
 * title is printed, so the text comes without the title.
 */
#include "app/command_line.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/program_title.h"
#include "core/tracked_files.h"
#include "paths/data_path.h"

namespace synthor {

std::string_view help_text() {
  return "Usage: synthor [drive][path]parameter-file\n"
         "\n"
         "SYNTHOR fills sets of related database files with generated test data, as the\n"
         "definition file (the parameter file) describes them. It writes its title and\n"
         "progress to standard error, its listings and summary to standard output.\n"
         "\n"
         "Exit codes:\n"
         "  0  success: \"No errors detected\"\n"
         "  1  an error in the definitions (syntax, names, values, version line, lengths)\n"
         "  2  a failure while working (a file that cannot be opened or closed, memory,\n"
         "     disk space)\n"
         "  3  an internal failure\n"
         "\n"
         "  synthor --help, -h   shows this text\n"
         "  synthor --version    shows the name and the version\n"
         "(only where no file of that name is found).\n"
         "\n"
         "Documentation: the manual page synthor(1) (man synthor), and README.md of the\n"
         "source for the definition language in full. Examples: share/synthor/examples\n"
         "where SYNTHOR is installed (/usr/local/share/synthor/examples by default).\n";
}

std::string version_text() { return std::string("SYNTHOR ") + kVersion + "\n"; }

// The comparison is exact, so "--HELP" is no option and goes on to be loaded as a definition file.
void answer_option(Synthor& s, const std::string& argument) {
  bool help = argument == "--help" || argument == "-h";
  if (!help && argument != "--version") return;
  // The name as a definition file would be looked for.
  if (input_file_exists(s, held_file_name(argument))) return;
  // version_text() makes a temporary string, which is viewed here as a string_view and lives only
  // until this statement ends.
  s.console_output().write(help ? help_text() : version_text());
  // Leaves by RunEnded, which run_synthor catches; otherwise program_run would go on to load the
  // option as a definition.
  end_run(s, kLevelNone);
}

}  // namespace synthor
