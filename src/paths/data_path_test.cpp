/*
 * Checks the data path code from end to end: building the start-up list, changing it with @DATA
 * PATH, searching input names along it and forming output names under the base path. Most groups
 * are tables of cases run by one parameterised body, which prepares the host, calls start(),
 * adjusts settings or entries and then compares results, status output, report rows and exit code.
 * The working directory, program path and DPATH have to be set before start(), because the
 * start-up list is made from them.
 */
#include "paths/data_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/file_state.h"
#include "core/status.h"
#include "fixture.h"

namespace synthor {
namespace {

using Paths = std::vector<std::string>;

class DataPathTest : public testing::SynthorTest {
 protected:
  // Copies the paths out in search order, so that a whole list can be compared with a plain vector
  // of strings.
  Paths entries() const {
    Paths out;
    for (const DPATH_DEF& entry : s.paths.entries) out.push_back(entry.path);
    return out;
  }
  void set_entries(const Paths& paths) {
    s.paths.entries.clear();
    for (const std::string& path : paths) s.paths.entries.push_back(DPATH_DEF{path});
  }
  // A running total for the channel. Tests take it before and after a call and compare the
  // difference, so lines written earlier do not matter.
  uint32_t status_lines() const { return s.files.status_channel->line_count; }
};

// --- The start-up list ------------------------------------------------------------------

struct DefaultCase {
  const char* name;
  const char* working_directory;
  // The path of the program itself, not of its folder: C:\TOOLS\SYNTHOR puts C:\TOOLS on the list,
  // and a bare SYNTHOR adds no entry.
  const char* program_path;
  // Without a value, set_default_data_path adds nothing after the program folder.
  std::optional<std::string> dpath;
  Paths expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes from WithParamInterface and not from TestWithParam, because the fixture
// already derives from the GoogleTest base class and must not inherit it twice.
class DefaultDataPathTest : public DataPathTest,
                            public ::testing::WithParamInterface<DefaultCase> {};

// The order matters because a repeated folder keeps its earliest place. With DPATH D:\DATA;C:\WORK
// the second item is dropped, since the base path C:\WORK already stands first.
TEST_P(DefaultDataPathTest, BaseProgramFolderThenDpath) {
  const DefaultCase& c = GetParam();
  host.set_working_directory(c.working_directory);
  host.set_program_path(c.program_path);
  host.set_dpath(c.dpath);
  start();
  EXPECT_EQ(entries(), c.expected);
}

// In WorkingDirectoryIsRoot the entry is stored as C: because add_data_path removes one trailing
// backslash; candidate_under puts it back when it builds a name. The lambda at the end makes the
// case name part of the test name, so names must be unique within the table and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    DataPath, DefaultDataPathTest,
    ::testing::Values(
        DefaultCase{"DpathDuplicateDropped",
                    "C:\\WORK",
                    "C:\\TOOLS\\SYNTHOR",
                    "D:\\DATA;C:\\WORK",
                    {"C:\\WORK", "C:\\TOOLS", "D:\\DATA"}},
        DefaultCase{
            "NoDpath", "C:\\WORK", "C:\\TOOLS\\SYNTHOR", std::nullopt, {"C:\\WORK", "C:\\TOOLS"}},
        // Entries are cleaned as they are added: case, "/", a trailing "\"; a lone "\" and ".\"
        // names are left out.
        DefaultCase{"DpathEntriesCleaned",
                    "C:\\WORK",
                    "C:\\TOOLS\\SYNTHOR",
                    "d:\\data\\;.\\LOCAL;\\;e:/more",
                    {"C:\\WORK", "C:\\TOOLS", "D:\\DATA", "E:\\MORE"}},
        DefaultCase{"ProgramWithoutFolder", "C:\\WORK", "SYNTHOR", std::nullopt, {"C:\\WORK"}},
        DefaultCase{"WorkingDirectoryIsRoot",
                    "C:\\",
                    "C:\\TOOLS\\SYNTHOR",
                    std::nullopt,
                    {"C:", "C:\\TOOLS"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataPathTest, FailedAllocationOfAnEntryEndsTheRun) {
  // The second entry is the one refused: the base path has been stored by then, and the program
  // folder is being added.
  host.fail_allocation("DPATH_DEF", 2);
  EXPECT_EQ(ends([&] { start(); }), 2);
  ASSERT_EQ(rows().size(), 4u);
  // The size is computed here because it depends on the platform and the standard library.
  EXPECT_EQ(rows()[3], "Tried to allocate DPATH_DEF (" + std::to_string(sizeof(DPATH_DEF)) + ")");
  // The refusal is noticed before the list is changed, so the entry added earlier is still there
  // and nothing half-made follows it.
  EXPECT_EQ(entries(), Paths{"C:\\WORK"});
}

// --- @DATA PATH ---------------------------------------------------------------------------

struct CommandCase {
  const char* name;
  const char* commands;  // after the version line
  // Compared only when the load returns; cases that end the run leave it empty.
  Paths expected;        // the list after loading
  int exit_code;         // -1 when the load returns
  // The complete error report, row by row; empty for a load that must succeed without a message.
  std::vector<std::string> rows;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class DataPathCommandTest : public DataPathTest,
                            public ::testing::WithParamInterface<CommandCase> {};

// Loads a definition file with the commands; the file itself is found on the start-up list
// C:\WORK, C:\TOOLS.
TEST_P(DataPathCommandTest, Load) {
  const CommandCase& c = GetParam();
  start();
  host.write_file("C:\\WORK\\T.DEF", std::string("SYNTHOR VERSION 1.01\n") + c.commands);
  EXPECT_EQ(ends([&] { load_parameters(s, "T.DEF"); }), c.exit_code);
  EXPECT_EQ(rows(), c.rows);
  // After an ended run the list is not compared, since the command stopped partway.
  if (c.exit_code < 0) {
    EXPECT_EQ(entries(), c.expected);
  }
}

// INSERT puts each item at the front in turn, so A:\X;A:\Y ends up as A:\Y, A:\X. REPLACE clears
// the list before the new items are checked, which is why an invalid item leaves it empty. The
// item ..\DATA is refused by the same search for ".\" that catches .\X, as it contains those two
// characters. In ActionFieldLeftOut the path lands in the action field and the required path is
// missing; leaving out the action takes an empty field between two commas.
INSTANTIATE_TEST_SUITE_P(
    DataPath, DataPathCommandTest,
    ::testing::Values(
        CommandCase{"InsertPutsEachAtTheFront",
                    "@DATA PATH, REPLACE, C:\\WORK\n@DATA PATH, insert, A:\\X;A:\\Y\n",
                    {"A:\\Y", "A:\\X", "C:\\WORK"},
                    -1,
                    {}},
        CommandCase{
            "ReplaceLeavesOnlyTheNewList", "@DATA PATH, REPLACE, E:\\ONLY\n", {"E:\\ONLY"}, -1, {}},
        CommandCase{
            "ReplaceEmptiesEvenWhenNothingValidFollows", "@DATA PATH, REPLACE, .\\X\n", {}, -1, {}},
        CommandCase{"NoActionAppendsWithoutTrailingBackslash",
                    "@DATA PATH, , E:\\DATA\\\n",
                    {"C:\\WORK", "C:\\TOOLS", "E:\\DATA"},
                    -1,
                    {}},
        CommandCase{
            "StepUpIsInvalid", "@DATA PATH, ADD, ..\\DATA\n", {"C:\\WORK", "C:\\TOOLS"}, -1, {}},
        // Each command starts in append mode again.
        CommandCase{"InsertLastsOneCommand",
                    "@DATA PATH, INSERT, A:\\X\n@DATA PATH, , B:\\Y\n",
                    {"A:\\X", "C:\\WORK", "C:\\TOOLS", "B:\\Y"},
                    -1,
                    {}},
        CommandCase{"ExistingEntryIsNotMoved",
                    "@DATA PATH, INSERT, C:\\TOOLS;A:\\X\n",
                    {"A:\\X", "C:\\WORK", "C:\\TOOLS"},
                    -1,
                    {}},
        CommandCase{"EmptyItemsIgnored",
                    "@DATA PATH, ADD, A:\\X;;A:\\Y;\n",
                    {"C:\\WORK", "C:\\TOOLS", "A:\\X", "A:\\Y"},
                    -1,
                    {}},
        // "/" is a separator; quotes keep blanks, letter case (upper-cased on adding) and ";".
        CommandCase{"SlashesAndQuotes",
                    "@DATA PATH, ADD, e:/data/;\"f:\\my dir\";\"G:\\A;B\"\n",
                    {"C:\\WORK", "C:\\TOOLS", "E:\\DATA", "F:\\MY DIR", "G:\\A;B"},
                    -1,
                    {}},
        CommandCase{
            "UnknownAction",
            "@DATA PATH, MOVE, E:\\X\n",
            {},
            1,
            {"File Name  : C:\\WORK\\T.DEF", "Line Number: 2", " ",
             "DATA PATH action verb must be either ADD, INSERT, or REPLACE", "Found: MOVE"}},
        CommandCase{"ActionFieldLeftOut",
                    "@DATA PATH, C:\\DATA\n",
                    {},
                    1,
                    {"Not enough parameters", " ", "Syntax error in definition file",
                     "File Name  : C:\\WORK\\T.DEF", "Line Number: 2", " ",
                     "Syntax: @DATA PATH, [action] , path [ ;path ...]",
                     "Input : @DATAPATH,C:\\DATA", std::string(18, '-') + "^"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
  const char* name;
  // The value -1 stands for SHOWALL ALL in these cases, and 0 for off.
  int32_t show_all;
  int32_t file_name;
  const char* path;
  // An empty string means that no notice is expected; the test derives the expected line count
  // from it as well.
  const char* output;
};

void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }

class InvalidDataPathTest : public DataPathTest,
                            public ::testing::WithParamInterface<InvalidCase> {};

// An invalid entry is never added; only SHOWALL ALL notes it, on three status lines.
TEST_P(InvalidDataPathTest, NotedOnlyUnderShowAll) {
  const InvalidCase& c = GetParam();
  start();
  s.status.settings[kShowAll] = c.show_all;
  s.status.settings[kFileName] = c.file_name;
  // Taken after start(), so that only lines written by add_data_path are counted.
  uint32_t lines = status_lines();
  add_data_path(s, c.path);
  EXPECT_EQ(host.captured_output(), c.output);
  // The first character of the output is zero only for an empty string. A notice counts three
  // lines: the line break before it, its own text and the blank line after it. The code passes
  // this count with the last piece it prints, so text and count could drift apart unnoticed
  // without this check.
  EXPECT_EQ(status_lines() - lines, *c.output ? 3u : 0u);
  EXPECT_EQ(entries(), (Paths{"C:\\WORK", "C:\\TOOLS"}));
}

// Slashes are turned into backslashes before the check, so ./DATA is refused too and shown as
// .\DATA. The last case has a full path with ".\" in its middle: it is refused as well, but
// silently, because the notice depends on SHOWALL ALL and not on the FILEFIND trace.
INSTANTIATE_TEST_SUITE_P(DataPath, InvalidDataPathTest,
                         ::testing::Values(InvalidCase{"ShowAll", -1, 0, "..\\DATA",
                                                       "\n!!!!! Invalid DPATH: ..\\DATA\n\n"},
                                           InvalidCase{"DotSlashIsDotBackslash", -1, 0, "./DATA",
                                                       "\n!!!!! Invalid DPATH: .\\DATA\n\n"},
                                           InvalidCase{"Quiet", 0, 0, "..\\DATA", ""},
                                           InvalidCase{"FileFindDoesNotShowIt", 0, kFileFind,
                                                       "C:\\WORK\\.\\X", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// DPATH is set before start(), so its folder becomes the third entry.
TEST_F(DataPathTest, ListShowsEntriesInSearchOrder) {
  host.set_dpath("D:\\DATA");
  start();
  uint32_t lines = status_lines();
  list_data_path(s);
  // Style 2 frame: double sides, single top and bottom.
  std::string rule(77, '\xC4');
  // The frame is 77 characters wide inside its sides. The 14 characters of the title leave 63
  // blanks, 31 on the left and 32 on the right.
  std::string expected = "\n\xD6" + rule + "\xB7\n" + "\xBA" + std::string(31, ' ') +
                         "Data Path List" + std::string(32, ' ') + "\xBA\n" + "\xD3" + rule +
                         "\xBD\n" + "  1) C:\\WORK\n  2) C:\\TOOLS\n  3) D:\\DATA\n" +
                         std::string(79, '-') + "\n";
  EXPECT_EQ(host.captured_output(), expected);
  // The eight lines are the leading blank line, three rows of the frame, three entries and the
  // closing rule.
  EXPECT_EQ(status_lines() - lines, 8u);
}

// --- find_input_file ----------------------------------------------------------------------

struct FindCase {
  const char* name;
  const char* given;  // the name as it reaches find_input_file
  // Replaces the start-up list, so a case sees exactly these folders.
  Paths entries;
  Paths files;        // existing files
  const char* found;  // nullptr when the run ends
  // One line for each candidate tried, in order. An entry with too few levels for the steps up
  // gives no candidate and so no line.
  const char* trace;  // the FILEFIND lines
  std::vector<std::string> rows;
  // Comes last and has a default, so only a case that depends on the drive of the base path needs
  // to give it.
  const char* working_directory = "C:\\WORK";
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindInputFileTest : public DataPathTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindInputFileTest, SearchesInOrder) {
  const FindCase& c = GetParam();
  host.set_working_directory(c.working_directory);
  start();
  // Has to follow start(), which fills the list itself.
  set_entries(c.entries);
  for (const std::string& file : c.files) host.write_file(file, "x\n");
  s.status.settings[kFileName] = kFileFind;
  uint32_t lines = status_lines();
  // Declared outside the lambda so that the result can still be checked after ends() has returned.
  std::string found;
  int exit_code = ends([&] { found = find_input_file(s, c.given); });
  if (c.found != nullptr) {
    EXPECT_EQ(exit_code, -1);
    EXPECT_EQ(found, c.found);
  } else {
    EXPECT_EQ(exit_code, 1);
  }
  EXPECT_EQ(rows(), c.rows);
  // Everything on the status channel is the trace (the error report goes to standard error).
  EXPECT_EQ(host.captured_output(), c.trace);
  std::string trace = c.trace;
  // The trace prints each candidate in pieces and counts a line only with the last one, so the
  // count must equal the number of line breaks.
  EXPECT_EQ(status_lines() - lines,
            static_cast<uint32_t>(std::count(trace.begin(), trace.end(), '\n')));
}

const char kNotFound[] = "Could not locate file for input";

// For ..\SHARED\X.TBL the entry C:\WORK\PROJ is cut to C:\WORK and SHARED\X.TBL is added. The
// entry C: has no backslash to cut at, and \PROJ would be cut to nothing, so both are skipped.
// With two steps up, C:\WORK fails at the second step while D:\A\B\C gives D:\A. When nothing is
// found, a searched name is reported with its folder as given, but a rooted name with the drive it
// was tried on. FolderIsNoInputFile has SUB only as a folder, which must not count as a file.
INSTANTIATE_TEST_SUITE_P(
    DataPath, FindInputFileTest,
    ::testing::Values(
        FindCase{"StopsAtTheFirstEntryThatHasIt",
                 "X.TBL",
                 {"C:\\WORK", "C:\\TOOLS", "D:\\DATA"},
                 {"C:\\TOOLS\\X.TBL", "D:\\DATA\\X.TBL"},
                 "C:\\TOOLS\\X.TBL",
                 "DPATH: C:\\WORK\\X.TBL\nDPATH: C:\\TOOLS\\X.TBL\n",
                 {}},
        FindCase{"StepUpSkipsARootEntry",
                 "..\\SHARED\\X.TBL",
                 {"C:\\WORK\\PROJ", "C:", "D:\\DATA\\SUB"},
                 {"D:\\DATA\\SHARED\\X.TBL"},
                 "D:\\DATA\\SHARED\\X.TBL",
                 "DPATH: C:\\WORK\\SHARED\\X.TBL\nDPATH: D:\\DATA\\SHARED\\X.TBL\n",
                 {}},
        FindCase{"StepUpSkipsARootedEntry",
                 "..\\SUB\\X.TBL",
                 {"\\PROJ", "C:\\WORK\\PROJ"},
                 {"C:\\WORK\\SUB\\X.TBL"},
                 "C:\\WORK\\SUB\\X.TBL",
                 "DPATH: C:\\WORK\\SUB\\X.TBL\n",
                 {}},
        FindCase{"TwoStepsUp",
                 "..\\..\\SHARED\\X.TBL",
                 {"C:\\WORK", "D:\\A\\B\\C"},
                 {"D:\\A\\SHARED\\X.TBL"},
                 "D:\\A\\SHARED\\X.TBL",
                 "DPATH: D:\\A\\SHARED\\X.TBL\n",
                 {}},
        FindCase{"FolderAfterDotBackslash",
                 ".\\SUB\\X.TBL",
                 {"C:\\WORK"},
                 {"C:\\WORK\\SUB\\X.TBL"},
                 "C:\\WORK\\SUB\\X.TBL",
                 "DPATH: C:\\WORK\\SUB\\X.TBL\n",
                 {}},
        FindCase{"QuotesRemoved",
                 "\"X.TBL\"",
                 {"C:\\WORK"},
                 {"C:\\WORK\\X.TBL"},
                 "C:\\WORK\\X.TBL",
                 "DPATH: C:\\WORK\\X.TBL\n",
                 {}},
        FindCase{"RootedOnTheBaseDrive",
                 "\\DATA\\X.TBL",
                 {"D:\\OTHER"},
                 {"D:\\DATA\\X.TBL"},
                 "D:\\DATA\\X.TBL",
                 "DPATH: D:\\DATA\\X.TBL\n",
                 {},
                 "D:\\HOME"},
        FindCase{"WithDriveAsWritten",
                 "E:\\IN\\X.TBL",
                 {"C:\\WORK"},
                 {"E:\\IN\\X.TBL"},
                 "E:\\IN\\X.TBL",
                 "DPATH: E:\\IN\\X.TBL\n",
                 {}},
        FindCase{"NotFoundNamesTheFile",
                 "X.TBL",
                 {"C:\\WORK", "C:\\TOOLS"},
                 {},
                 nullptr,
                 "DPATH: C:\\WORK\\X.TBL\nDPATH: C:\\TOOLS\\X.TBL\n",
                 {kNotFound, "X.TBL"}},
        FindCase{"NotFoundKeepsTheFolderAsWritten",
                 "..\\SHARED\\X.TBL",
                 {"C:\\WORK\\PROJ", "C:"},
                 {},
                 nullptr,
                 "DPATH: C:\\WORK\\SHARED\\X.TBL\n",
                 {kNotFound, "..\\SHARED\\X.TBL"}},
        FindCase{"NotFoundAfterDotBackslash",
                 ".\\SUB\\X.TBL",
                 {"C:\\WORK"},
                 {},
                 nullptr,
                 "DPATH: C:\\WORK\\SUB\\X.TBL\n",
                 {kNotFound, ".\\SUB\\X.TBL"}},
        FindCase{"EveryEntryTooShallow",
                 "..\\..\\X\\Y.TBL",
                 {"C:", "C:\\WORK"},
                 {},
                 nullptr,
                 "",
                 {kNotFound, "..\\..\\X\\Y.TBL"}},
        // A rooted name does not use the data path, even where an entry holds the file.
        FindCase{"RootedTriesOnlyTheBaseDrive",
                 "\\DATA\\X.TBL",
                 {"C:\\WORK"},
                 {"C:\\WORK\\DATA\\X.TBL"},
                 nullptr,
                 "DPATH: C:\\DATA\\X.TBL\n",
                 {kNotFound, "C:\\DATA\\X.TBL"}},
        FindCase{"WithDriveNotFound",
                 "E:\\X.TBL",
                 {"C:\\WORK"},
                 {},
                 nullptr,
                 "DPATH: E:\\X.TBL\n",
                 {kNotFound, "E:\\X.TBL"}},
        FindCase{"FolderIsNoInputFile",
                 "SUB",
                 {"C:\\WORK"},
                 {"C:\\WORK\\SUB\\X.TBL"},
                 nullptr,
                 "DPATH: C:\\WORK\\SUB\n",
                 {kNotFound, "SUB"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TraceCase {
  const char* name;
  int32_t show_all;
  int32_t file_name;
  // Whether both names, the input file found and the output file formed, appear on the status
  // channel.
  bool traced;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class FileFindTraceTest : public DataPathTest, public ::testing::WithParamInterface<TraceCase> {};

// Input search and output naming share one trace function, so a single pair of settings must
// switch both on or off together.
TEST_P(FileFindTraceTest, ShownByFileFindOrShowAll) {
  const TraceCase& c = GetParam();
  start();
  host.write_file("C:\\WORK\\X.TBL", "x\n");
  s.status.settings[kShowAll] = c.show_all;
  s.status.settings[kFileName] = c.file_name;
  // The file is in C:\WORK, the first entry of the start-up list, so the search ends after one
  // candidate and one trace line.
  EXPECT_EQ(find_input_file(s, "X.TBL"), "C:\\WORK\\X.TBL");
  EXPECT_EQ(make_output_path(s, "A.DAT"), "C:\\WORK\\A.DAT");
  EXPECT_EQ(host.captured_output(),
            c.traced ? "DPATH: C:\\WORK\\X.TBL\nDPATH: C:\\WORK\\A.DAT\n" : "");
}

// The FILE NAME setting is a set of flags: the open and close flags together must not turn on the
// FILEFIND trace. SHOWALL ALL turns it on even when the setting is 0.
INSTANTIATE_TEST_SUITE_P(
    DataPath, FileFindTraceTest,
    ::testing::Values(TraceCase{"Off", 0, 0, false},
                      TraceCase{"OtherFileNameLevels", 0, kFileOpen | kFileClose, false},
                      TraceCase{"FileFind", 0, kFileFind, true}, TraceCase{"ShowAll", -1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- make_output_path ---------------------------------------------------------------------

struct OutputCase {
  const char* name;
  // Becomes the base path, under which relative output names are placed.
  const char* working_directory;
  const char* given;
  const char* expected;  // nullptr when the run ends
  // Empty also for successful names with a drive or a leading backslash, because these are
  // returned before the trace is reached.
  const char* trace;
  std::vector<std::string> rows;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class MakeOutputPathTest : public DataPathTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(MakeOutputPathTest, UnderTheBasePath) {
  const OutputCase& c = GetParam();
  host.set_working_directory(c.working_directory);
  start();
  s.status.settings[kFileName] = kFileFind;
  std::string full;
  int exit_code = ends([&] { full = make_output_path(s, c.given); });
  if (c.expected != nullptr) {
    EXPECT_EQ(exit_code, -1);
    EXPECT_EQ(full, c.expected);
  } else {
    // An output name above the root ends the run at the runtime level, giving 2, whereas a missing
    // input file ends it at the load level with 1.
    EXPECT_EQ(exit_code, 2);
  }
  EXPECT_EQ(rows(), c.rows);
  EXPECT_EQ(host.captured_output(), c.trace);
}

INSTANTIATE_TEST_SUITE_P(
    DataPath, MakeOutputPathTest,
    ::testing::Values(
        OutputCase{"Folder",
                   "C:\\WORK",
                   "OUT\\A.DAT",
                   "C:\\WORK\\OUT\\A.DAT",
                   "DPATH: C:\\WORK\\OUT\\A.DAT\n",
                   {}},
        OutputCase{"DriveUsedAsWritten", "C:\\WORK", "E:A.DAT", "E:A.DAT", "", {}},
        OutputCase{"BasePathIsARoot", "C:\\", "A.DAT", "C:\\A.DAT", "DPATH: C:\\A.DAT\n", {}},
        OutputCase{"RootedOnTheBaseDrive", "D:\\HOME", "\\OUT\\A.DAT", "D:\\OUT\\A.DAT", "", {}},
        OutputCase{"StepUp",
                   "C:\\WORK\\PROJ",
                   "..\\OUT\\A.DAT",
                   "C:\\WORK\\OUT\\A.DAT",
                   "DPATH: C:\\WORK\\OUT\\A.DAT\n",
                   {}},
        OutputCase{"StepUpToTheRoot",
                   "C:\\WORK",
                   "..\\OUT\\A.DAT",
                   "C:\\OUT\\A.DAT",
                   "DPATH: C:\\OUT\\A.DAT\n",
                   {}},
        // A last ".." has no backslash after it in the folder part, so it is not counted as a
        // step up; it stays in the name for the host to resolve.
        OutputCase{"LastStepUpKept",
                   "C:\\WORK",
                   "..\\A.DAT",
                   "C:\\WORK\\..\\A.DAT",
                   "DPATH: C:\\WORK\\..\\A.DAT\n",
                   {}},
        // Past the root only the base folder would be left to open as the file.
        OutputCase{
            "AboveTheRoot",
            "C:\\WORK",
            "..\\..\\OUT\\A.DAT",
            nullptr,
            "",
            {"Output file name goes above the root: ..\\..\\OUT\\A.DAT", "Base path: C:\\WORK"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace synthor
