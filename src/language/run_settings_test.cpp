/*
 * Checks the random generator against fixed draws, then the seed, project and drive commands and
 * the disk check that uses their settings. The generator tests need only a RunSettings, while the
 * rest share a fixture that supplies a started run and a current definition file for the error
 * reports. ends() gives the level at which a call ended the run, or -1 when it returned normally.
 */
#include "language/run_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/tracked_files.h"
#include "fixture.h"

namespace synthor {
namespace {

using Rows = std::vector<std::string>;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Seed 1 steps to 22695478, whose bits 16 to 30 give 346. Seed 0 steps to 1 first, so its draws
// are 0 and then those of seed 1. Seed 0xFFFFFFFF steps to a state with its top bit set, and 32421
// comes out only if that bit is masked off.
TEST(RandomDraw, FollowsTheGenerator) {
  struct Case {
    uint32_t seed;
    std::vector<int> draws;
  };
  const Case cases[] = {
      {1, {346, 130, 10982}},
      {0, {0, 346, 130}},
      {12345, {15301, 24996, 10921}},
      {0xFFFFFFFF, {32421, 561, 22046}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    RunSettings settings;
    settings.random_state = c.seed;
    std::vector<int> draws;
    for (size_t i = 0; i < c.draws.size(); ++i) draws.push_back(random_draw(settings));
    EXPECT_EQ(draws, c.draws);
  }
}

// A skip lands where that many single draws would, at small distances and across the cycle:
// 2^32 draws come back to the start, and half the cycle twice is the whole of it.
TEST(RandomSkip, LandsWhereTheDrawsWould) {
  for (uint32_t seed : {0u, 1u, 20240501u, 0xFFFFFFFFu}) {
    for (uint64_t draws : {0ull, 1ull, 2ull, 3ull, 17ull, 1000ull, 65537ull}) {
      SCOPED_TRACE(std::to_string(seed) + " skipped by " + std::to_string(draws));
      RunSettings stepped;
      stepped.random_state = seed;
      // The slow way, one draw at a time, gives the state that the skip must match.
      for (uint64_t i = 0; i < draws; ++i) random_draw(stepped);
      RunSettings skipped;
      skipped.random_state = seed;
      random_skip(skipped, draws);
      EXPECT_EQ(skipped.random_state, stepped.random_state);
    }
    RunSettings around;
    around.random_state = seed;
    // Only bit 32 of the distance is set, so the one step applied is the single step squared 32
    // times, which has by then become x -> x.
    random_skip(around, 1ull << 32);
    EXPECT_EQ(around.random_state, seed);
    random_skip(around, 1ull << 31);
    // Half the cycle flips the top bit of the state. Without this line, a skip that did nothing
    // for large distances would pass the checks around it.
    EXPECT_NE(around.random_state, seed);
    random_skip(around, 1ull << 31);
    EXPECT_EQ(around.random_state, seed);
  }
}

// With a draw of 346, the bounds 3 and 5 have a span of 3, and 346 % 3 = 1 gives 4 in either
// order. For -10 to -1 the span is 10, and the remainder 6 gives -4. The bounds of two thousand
// million have a span of 4,000,000,001, which fits only an unsigned 32-bit number.
TEST(RandomBetween, LowerPlusDrawModuloSpan) {
  constexpr uint32_t kAfterOneDraw = 22695478;  // the state after one draw from seed 1
  struct Case {
    int32_t first;
    int32_t second;
    int32_t expected;
    uint32_t state;
  };
  // The first draw after seed 1 is 346.
  const Case cases[] = {
      {5, 5, 5, 1},  // equal bounds draw nothing
      {kMin, kMin, kMin, 1},
      {3, 5, 4, kAfterOneDraw},
      {5, 3, 4, kAfterOneDraw},
      {-10, -1, -4, kAfterOneDraw},
      {1, 100, 47, kAfterOneDraw},
      {0, 99999, 346, kAfterOneDraw},  // a span above 32768 gives only its lowest values
      {-2000000000, 2000000000, -1999999654, kAfterOneDraw},
      {kMax, kMin, kMin + 346, kAfterOneDraw},  // the span 2^32 wraps to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.second));
    RunSettings settings;
    settings.random_state = 1;
    EXPECT_EQ(random_between(settings, c.first, c.second), c.expected);
    // The result alone can't show whether equal bounds used up a draw; the state, still 1, does.
    EXPECT_EQ(settings.random_state, c.state);
  }
}

class RunSettingsTest : public testing::SynthorTest {
 protected:
  void SetUp() override {
    start();
    definition.name = "C:\\WORK\\SETTINGS.DEF";
    definition.command_start_line = 3;
    s.files.current_input = &definition;
  }
  // The run holds a bare pointer to definition, which is destroyed before the base part of the
  // fixture, so the pointer is cleared first.
  void TearDown() override { s.files.current_input = nullptr; }

  // A command as the loader hands it over: normalised.
  std::string normalised(std::string text) {
    // Outside quotes this leaves capitals without blanks, so tests that skip this helper write
    // their commands in that form, as in "@DRIVEFREE,D,5".
    normalise_text(s, text, kNormaliseCutComment);
    return text;
  }

  Rows with_context(const Rows& messages) const {
    // These values must match what SetUp puts into definition. An empty row is reported as a
    // single blank.
    Rows expected = {"File Name  : C:\\WORK\\SETTINGS.DEF", "Line Number: 3", " "};
    expected.insert(expected.end(), messages.begin(), messages.end());
    return expected;
  }

  // The rows of a syntax error on `input` with the caret under `column`, after `before`.
  Rows syntax_rows(const Rows& before, const std::string& syntax, const std::string& input,
                   int column) const {
    Rows expected = before;
    expected.push_back(" ");
    expected.push_back("Syntax error in definition file");
    for (const std::string& row : with_context({})) expected.push_back(row);
    expected.push_back("Syntax: " + syntax);
    expected.push_back("Input : " + input);
    // "Input : " takes 8 characters, so the caret lands under the zero-based column of the
    // command. Column 12 for "@RANDOMSEED," is the place just after its comma.
    expected.push_back(std::string(column + 8, '-') + "^");
    return expected;
  }

  FILE_DEF definition;
};

TEST_F(RunSettingsTest, TheStartSeedsFromTheClock) {
  host.set_clock(1);
  // SetUp has already started the run, so a second start is needed for the new clock value to
  // become the seed. 346 is the first draw from seed 1.
  start();
  EXPECT_EQ(random_draw(s.settings), 346);
}

TEST_F(RunSettingsTest, RandomSeedCommand) {
  struct Case {
    std::string command;
    uint32_t state;
  };
  const Case cases[] = {
      {"@RANDOMSEED, 12345", 12345}, {"@RANDOM SEED, 1", 1}, {"@RANDOMSEED,-1", 0xFFFFFFFF},
      {"@RANDOMSEED,12X", 12},       {"@RANDOMSEED,X", 0},   {"@RANDOMSEED,7,8", 7},
  };
  // The cases share one run. The expected 0 for "X" follows a state of 12, which shows that 0 is
  // really stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    random_seed_command(s, normalised(c.command));
    EXPECT_EQ(s.settings.random_state, c.state);
  }
}

TEST_F(RunSettingsTest, RandomSeedWithoutValue) {
  struct Case {
    std::string command;
    int column;
  };
  const Case cases[] = {{"@RANDOMSEED,", 12}, {"@RANDOMSEED", 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Rows from the case before would otherwise stay in the report.
    s.errors.rows.fill("");
    // A value that no failed parse would produce, so an unwanted write to the state shows up.
    s.settings.random_state = 99;
    // The command goes in as written, because the Input row must repeat it exactly. Level 1 is the
    // load level.
    EXPECT_EQ(ends([&] { random_seed_command(s, c.command); }), 1);
    EXPECT_EQ(rows(),
              syntax_rows({}, "New Random seed does not have a value", c.command, c.column));
    EXPECT_EQ(s.settings.random_state, 99u);
  }
}

TEST_F(RunSettingsTest, ProjectTitle) {
  struct Case {
    std::string command;
    std::string title;
  };
  // Quoted text keeps its case and blanks through both normalisations, while bare text loses its
  // blanks and becomes capitals. A comma does not end the title, so the last case keeps everything
  // after the command name.
  const Case cases[] = {
      {"@PROJECT, \"Order entry tests\"", "Order entry tests"},
      {"@PROJECT, \"say \\\"hi\\\"\"", "say \"hi\""},
      {"@PROJECT, Order entry", "ORDERENTRY"},
      {"@PROJECT, \"a,b\", c", "a,b,C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The command clears this flag, so without the reset the second case would end the run.
    s.settings.project_allowed = true;
    project_command(s, normalised(c.command));
    EXPECT_EQ(s.settings.project_title, c.title);
  }
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(RunSettingsTest, ProjectOnlyOnce) {
  project_command(s, normalised("@PROJECT, \"First\""));
  EXPECT_EQ(ends([&] { project_command(s, normalised("@PROJECT, \"Second\"")); }), 1);
  EXPECT_EQ(rows(), Rows{"Can only use @PROJECT once within a SYNTHOR definition"});
  // The refusal comes before the title is touched, so the first one stays.
  EXPECT_EQ(s.settings.project_title, "First");
}

TEST_F(RunSettingsTest, ProjectWithoutText) {
  EXPECT_EQ(ends([&] { project_command(s, "@PROJECT,"); }), 1);
  // The message row comes before the syntax block because it is added first. Column 9 is the
  // length of "@PROJECT,".
  EXPECT_EQ(rows(), syntax_rows({"Missing PROJECT text"}, "@PROJECT, text", "@PROJECT,", 9));
}

TEST_F(RunSettingsTest, DriveFreeSetsOneDrive) {
  struct Case {
    std::string command;
    char drive;
    uint32_t bytes;
  };
  const Case cases[] = {
      {"@DRIVE FREE, D, 3000", 'D', 3145728000u},
      {"@DRIVE FREE, A, 1", 'A', 1048576},
      {"@DRIVE FREE, z, 5", 'Z', 5242880},
      {"@DRIVE FREE, D, 7", 'D', 7340032},  // a later setting replaces the earlier one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    drive_free_command(s, normalised(c.command));
    EXPECT_EQ(s.settings.required_free[c.drive - 'A'], c.bytes);
  }
  // No case names drive C, so its default must survive the writes to the other entries.
  EXPECT_EQ(s.settings.required_free['C' - 'A'], kDefaultDriveFree);
  EXPECT_EQ(rows(), Rows{});
}

TEST_F(RunSettingsTest, DriveFreeRefusals) {
  struct Case {
    std::string command;
    std::string message;
  };
  const Case cases[] = {
      {"@DRIVEFREE,D,3001",
       "Can only have a maximum of 3000 MBytes of Drive Free (3,145,728,000 bytes)"},
      {"@DRIVEFREE,D,0", "Can only have a minimum of 1 MByte of Drive Free"},
      {"@DRIVEFREE,D,-5", "Can only have a minimum of 1 MByte of Drive Free"},
      {"@DRIVEFREE,1,5", "Can only set DRIVE FREE for drives A: to Z:"},
      {"@DRIVEFREE,1,0", "Can only set DRIVE FREE for drives A: to Z:"},
  };
  // "@DRIVEFREE,1,0" is wrong in both arguments and reports the drive, which fixes the order of
  // the two checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { drive_free_command(s, c.command); }), 1);
    EXPECT_EQ(rows(), with_context({c.message}));
  }
  // The cases with 3001, 0 and -5 all name drive D, so this shows that a refused amount is not
  // stored.
  EXPECT_EQ(s.settings.required_free['D' - 'A'], kDefaultDriveFree);
}

TEST_F(RunSettingsTest, DriveFreeArgumentErrors) {
  struct Case {
    std::string command;
    std::string message;
    int column;
  };
  // The columns are where the reported argument starts: after "@DRIVEFREE," comes column 11, and
  // after "D," column 13. With an argument missing, the caret stays at the last one given.
  const Case cases[] = {
      {"@DRIVEFREE,DE,5", "Expecting an single CHARACTER", 11},
      {"@DRIVEFREE,D,5X", "Expecting a NUMBER", 13},
      {"@DRIVEFREE,D", "Not enough parameters", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    s.errors.rows.fill("");
    EXPECT_EQ(ends([&] { drive_free_command(s, c.command); }), 1);
    EXPECT_EQ(rows(),
              syntax_rows({c.message}, "@DRIVE FREE, drive, megabytes", c.command, c.column));
  }
}

TEST_F(RunSettingsTest, CheckDiskFree) {
  // Drive D now needs 5,242,880 bytes, while C and E keep the default of 2,097,152.
  drive_free_command(s, "@DRIVEFREE,D,5");
  struct Case {
    std::string file;
    uint64_t free_bytes;
    bool passes;
  };
  // The pairs for C and D sit on the limit: exactly the required amount passes and one byte less
  // fails.
  const Case cases[] = {
      {"C:\\WORK\\OUT.DAT", 2097152, true},
      {"C:\\WORK\\OUT.DAT", 2097151, false},
      {"D:\\DATA\\OUT.DAT", 5242880, true},
      {"D:\\DATA\\OUT.DAT", 5242879, false},
      {"E:\\OUT.DAT", 0, false},
      {"E:\\OUT.DAT", 5000000000ull, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.free_bytes));
    host.set_free_bytes(c.file[0], c.free_bytes);
    // The file gets a name but no stream, so the free space is the amount set on the host for that
    // drive letter.
    FILE_DEF file;
    file.name = c.file;
    // A shortage ends the run at level 2, the runtime level, unlike the command faults, which end
    // it at level 1.
    EXPECT_EQ(ends([&] { check_disk_free(s, file); }), c.passes ? -1 : 2);
  }
}

TEST_F(RunSettingsTest, CheckDiskFreeReport) {
  host.set_free_bytes('C', 1234567);
  FILE_DEF file;
  file.name = "C:\\WORK\\ORDERS.DAT";
  EXPECT_EQ(ends([&] { check_disk_free(s, file); }), 2);
  // Both amounts are padded to 15 characters, so their last digits line up.
  EXPECT_EQ(rows(),
            (Rows{"Drive C: is below Disk Free amount", "Required Space:       2,097,152",
                  "  Actual Space:       1,234,567", "     File Name: C:\\WORK\\ORDERS.DAT"}));
}

TEST_F(RunSettingsTest, CheckDiskFreePassesAboveThreshold) {
  // No setting can require this much, but the threshold holds whatever is required.
  s.settings.required_free['C' - 'A'] = 0xFFFFFFFF;
  FILE_DEF file;
  file.name = "C:\\WORK\\OUT.DAT";
  // The setting of 4,294,967,295 is cut to 3,200,000,001, so this amount just passes and one byte
  // less, below, fails.
  host.set_free_bytes('C', 3200000001ull);
  EXPECT_EQ(ends([&] { check_disk_free(s, file); }), -1);
  host.set_free_bytes('C', 3200000000ull);
  EXPECT_EQ(ends([&] { check_disk_free(s, file); }), 2);
}

}  // namespace
}  // namespace synthor
