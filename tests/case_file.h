#pragma once
// Whole-program cases as table files. A case is a group of blocks, each headed by a line
// that begins with "%% ":
//
//   %% case a self-include is refused
//   %% file DEF.DEF              a definition file (relative to C:\WORK, or a full name)
//   SYNTHOR VERSION 1.01
//   @INCLUDE FILE, DEF.DEF
//   %% set dpath D:\DATA         host set-up: cwd, program, dpath, env (NAME=value, a
//                                variable of the environment), clock, free,
//                                steady, input, unmap, fail-open, fail-close, fail-seek,
//                                fail-write (name, bytes), fail-alloc, writes-use-space,
//                                console-step (seconds the console's clock moves a reading:
//                                0.1 or more shows every progress line; 0, the default,
//                                only those no newer one replaces before other output),
//                                lock (a file another run holds locked),
//                                interrupt (n [signal]: from the n-th question, from 1,
//                                the run finds an interrupt; it asks before each record
//                                and once after the last; SIGINT unless given)
//   %% set input nosuch;1        one console line for each "set input", in order
//   %% set erase C:\WORK\T.TBL C:\WORK\A.DAT
//                                T.TBL is removed when A.DAT is first opened
//   %% rewrite C:\WORK\T.TBL C:\WORK\A.DAT
//                                T.TBL gets the block's content when A.DAT is first opened
//                                (full names, as the program holds them)
//   %% args DEF.DEF              the arguments (default: the first file); "%% args" for none
//   %% stdout                    expected standard output
//   %% stderr                    expected standard error, byte for byte
//   %% stderr collapsed          expected standard error with every run of text ended by a
//                                carriage return removed where a later text on the same line
//                                overwrites it (progress lines and the spinner show only
//                                their last state); for cases not about that sequence
//   %% stderr contains           lines that standard error must hold, in this order, each
//                                a whole line of it collapsed as above; other lines may come
//                                between them and the blanks that end a line do not count;
//                                for what a case not about the console shows only there
//                                (an echo, "Error file is: ...", the File Use Report of an
//                                error). The lines are chosen, so rewriting keeps them.
//   %% output C:\WORK\OUT.DAT    expected content of a file after the run
//   %% events                    expected file events of the host (opened, created, closed)
//   %% messages                  expected error summary on standard error: the text of its
//                                title block, then each row of its box without the frame
//                                and without the blanks that fill the row up
//   %% exit 2
//
// A case has at most one stderr block: byte for byte in a case about the console (title,
// spinner, progress lines, the report of an error on the console, the test mode dialogue);
// any other case asserts what it is about (an error its messages and exit code, a generation
// its output files, a listing its standard output) and at most "stderr contains".
// Block contents are rendered text (see render.h); files, arguments and console lines may
// use "{{N*text}}" for long repetitions. One-line blocks (set, args, exit) ignore the lines
// after them, so blank lines may separate cases.
#include <string>
#include <vector>

namespace synthor::testing {

struct Block {
  // case, file, set, rewrite, args, stdout, stderr, output, events, messages, exit
  std::string kind;
  std::string argument;
  std::vector<std::string> lines;
  bool has_content() const;
  // The content as text: the lines, each with its line end.
  std::string text() const;
  void set_text(const std::string& text);
};

struct Case {
  std::string name;
  int line = 0;  // where the case begins in its file
  std::vector<Block> blocks;
  const Block* find(const std::string& kind) const;
};

struct CaseFile {
  std::string path;
  std::vector<std::string> preamble;  // comment lines before the first case
  std::vector<Case> cases;
};

CaseFile read_case_file(const std::string& path);
void write_case_file(const CaseFile& file);
// Every "*.cases" file of a folder, in name order.
std::vector<std::string> case_files(const std::string& folder);

}  // namespace synthor::testing
