/*
 * Tests the driver's functions one at a time on a context that the fixture has started, without a
 * whole run. Where a call must end the run, the test checks both the exit code and the message
 * rows left behind.
 */
#include "app/driver.h"
#include "paths/file_opening.h"

#include "core/tracked_files.h"
#include "fixture.h"
#include "language/macros.h"
#include "language/settings_state.h"

namespace synthor::testing {
namespace {

class DriverTest : public SynthorTest {
 protected:
  void SetUp() override { start(); }
};

// Only table files can hand over a line that is no command; the report names the file.
TEST_F(DriverTest, TextThatIsNoCommandIsReportedWithItsFile) {
  host.write_file("C:\\WORK\\T.DEF", "SYNTHOR VERSION 1.01\n");
  // get_key_word takes the name and line count from the current input file, so one must be open;
  // the count is already 1 here.
  open_input_file(s, "T.DEF");
  EXPECT_EQ(1, ends([&] { get_key_word(s, "VALUE,1"); }));
  EXPECT_EQ((std::vector<std::string>{"1: C:\\WORK\\T.DEF", " ",
                                      "Input line does not contain a command:", "VALUE,1"}),
            rows());
}

TEST_F(DriverTest, KeyWordIsUpperCaseTextBeforeTheFirstComma) {
  EXPECT_EQ("@TABLENAME", get_key_word(s, "@tablename,COLOURS,X"));
  // With no comma the search finds nothing, and the length falls back to the size of the text,
  // here 4.
  EXPECT_EQ("@FOO", get_key_word(s, "@foo"));
}

TEST_F(DriverTest, IncludeWithoutAFileToPauseIsAnInternalError) {
  // The null file is refused before the name is cut out, so X.DEF need not exist.
  EXPECT_EQ(3, ends([&] { parse_tree(s, nullptr, "@INCLUDEFILE,X.DEF"); }));
  EXPECT_EQ((std::vector<std::string>{
                " * * * * * * * * *   I N T E R N A L    E R R O R  * * * * * * * * *",
                "Occurred in function: parse_tree()", "Cannot run @INCLUDE FILE internally"}),
            rows());
}

TEST_F(DriverTest, StartUpSetsTheBuiltInMacrosAndDefaults) {
  EXPECT_EQ("C:\\WORK", macro_value(s, "BASEPATH"));
  EXPECT_EQ("SYNTHOR", macro_value(s, "PROGRAMNAME"));
  EXPECT_EQ("C:\\TOOLS", macro_value(s, "PROGRAMPATH"));
  EXPECT_EQ("1.01", macro_value(s, "VERSION"));
  EXPECT_EQ("0", macro_value(s, "LINENUMBER"));
  EXPECT_EQ(2097152u, s.settings.required_free['Z' - 'A']);
  // Holds only while the host's clock gives the same second here as it gave in start_up.
  EXPECT_EQ(static_cast<uint32_t>(host.calendar_seconds()), s.settings.random_state);
}

}  // namespace
}  // namespace synthor::testing
