#include "generate/generator.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "core/context.h"
#include "core/print.h"
#include "core/status_state.h"
#include "generate/generate_state.h"
#include "schema/schema_state.h"
#include "schema_fixture.h"

namespace synthor::testing {
namespace {

// What the console shows while records are made, built step by step: the spinner shows its
// character on a forced step and on every 11th step, and the progress lines begin with the
// character shown last.
class Console {
 public:
  Console(uint32_t count, char shown) : count_(count), shown_(shown) {}

  void step(bool forced) {
    static constexpr char kSpinner[6] = {'\xB1', '\xB2', '\xDB', '\xB2', '\xB1', '\xB0'};
    ++count_;
    if (forced || count_ % 11 == 0) {
      shown_ = kSpinner[count_ % 6];
      text_ += shown_;
      text_ += '\r';
    }
  }
  void line(const std::string& text) { text_ += text; }
  char shown() const { return shown_; }
  const std::string& text() const { return text_; }

 private:
  uint32_t count_;
  char shown_;
  std::string text_;
};

class GeneratorTest : public SchemaTest {};

TEST_F(GeneratorTest, TheConsoleShowsTheFilesTheDatabasesLeftAndTheRecordsToGo) {
  // The console's clock moves a second a reading, so every line shows.
  host.set_console_step(1);
  ASSERT_EQ(-1, load("@DATABASE, A, A.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 2, KEYCOUNT\n"
                     "@FIELD DATA, D, 100, 1, \"x\"\n"
                     "@DATABASE, B, B.DAT, FIXEDLENGTH, REPLACE\n"
                     "@FIELD KEY, K, 1, INTEGER;;1;9;N\n"
                     "@FIELD DATA, D, 100, 1, \"y\"\n"
                     "@GENERATE, A, 18\n"
                     "@GENERATE, B, 1\n"));
  // The console's clock moves a second a reading, so every line shows.
  host.set_console_step(1);
  Console console(s.status.progress_counter, s.status.progress_char);
  size_t before = host.captured_error().size();
  generate_records(s);

  for (const char* name : {"C:\\WORK\\A.DAT", "C:\\WORK\\B.DAT"}) {
    console.step(true);
    console.step(true);
    console.line(format("%c %-*s \r", console.shown(), 75, name));
  }
  console.line(format("%c %10s %10s %3d \r", console.shown(), "", "", 1));
  std::string shown_count;
  for (int i = 0; i < 18; ++i) {
    console.line(format("%c %10s %10s\r", console.shown(), shown_count.c_str(),
                        std::to_string(18 - i).c_str()));
    console.step(false);
    if (i + 1 == 17) {
      shown_count = "17";
      console.line(format("%c %10s\r", console.shown(), "17"));
    }
  }
  console.line(format("%c %10s %10s %3d \r", console.shown(), "17", "", 0));
  console.line(format("%c %10s %10s\r", console.shown(), "17", "1"));
  console.step(false);  // the new random key is looked up
  console.step(false);
  for (int i = 0; i < 2; ++i) {
    console.step(true);
    console.line(format("%c %-*s \r", console.shown(), 75, ""));
  }
  EXPECT_EQ(console.text(), host.captured_error().substr(before));
  EXPECT_EQ(19u, s.generate.records_created);
}

TEST_F(GeneratorTest, CountsTheRecordsAndTheValuesOfEachField) {
  ASSERT_EQ(-1, load("@DATABASE, P, P.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 2, KEYCOUNT\n"
                     "@FIELD DATA, HALF, 50, 1, \"h\"\n"
                     "@FIELD DATA, WITH, 0, 1, \"w\", DO;HALF;DATA\n"
                     "@FIELD SF-KEY, LATER, L;K\n"
                     "@FIELD SF-KEY, EARLY, E;K\n"
                     "@DATABASE, E, E.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 2, KEYCOUNT\n"
                     "@FIELD DATA, D, 100, 1, \"e\"\n"
                     "@DATABASE, L, L.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 2, KEYCOUNT\n"
                     "@FIELD SF-KEY, P, P;K\n"
                     "@DATABASE, C, C.DAT, COMMA, REPLACE\n"
                     "@FIELD KEY, K, 2, KEYCOUNT\n"
                     "@FIELD PF-KEY, P, P;K, 2, 2, HALF;NODATA\n"
                     "@GENERATE, P, 6\n"
                     "@GENERATE, E, 2\n"
                     "@GENERATE, L, 1\n"
                     "@RANDOMSEED, 1\n"));
  generate_records(s);
  // E comes first (no foreign keys) and takes the draws 346 and 130. Then each P record draws
  // for HALF (mod 100: 82, 56, 95, 48, 4, 71, so a value in records 4 and 5 only) and for the
  // pick of EARLY; LATER has no key to pick and makes no draw. C gets two records under each
  // P without HALF, and L's one record picks a P.
  EXPECT_EQ(2, run("E").record_count);
  EXPECT_EQ(6, run("P").record_count);
  EXPECT_EQ(6, field_run("P", "K").value_count);
  EXPECT_EQ(2, field_run("P", "HALF").value_count);
  EXPECT_EQ(2, field_run("P", "WITH").value_count);
  EXPECT_EQ(0, field_run("P", "LATER").value_count);
  EXPECT_EQ(6, field_run("P", "EARLY").value_count);
  EXPECT_EQ(8, run("C").record_count);
  EXPECT_EQ(8, field_run("C", "P").value_count);
  EXPECT_EQ(1, run("L").record_count);
  EXPECT_EQ(1, field_run("L", "P").value_count);
  EXPECT_EQ(17u, s.generate.records_created);
}

// The shop example run on a test host: its output files by name without extension, and what
// the run printed.
std::map<std::string, std::string> run_shop(const char* definition) {
  TestHost host;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SYNTHOR_EXAMPLES_DIR) / "shop")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    host.write_file(entry.path().filename().string(), text.str());
  }
  std::map<std::string, std::string> result;
  result["exit"] = std::to_string(run_synthor(host, {"SYNTHOR", definition}));
  result["stdout"] = host.captured_output();
  // SHOP.DEF writes .DAT files, SHOP_FIXED.DEF .FIX files.
  std::string extension = std::string(definition) == "SHOP.DEF" ? ".DAT" : ".FIX";
  for (const char* name : {"PRODUCT", "CUSTOMER", "ORDERS", "LINES"}) {
    result[name] =
        host.file_content(std::string("C:\\WORK\\") + name + extension).value_or("(none)");
  }
  return result;
}

TEST(GeneratorRuns, TheSameDefinitionGivesTheSameBytesAgain) {
  for (const char* definition : {"SHOP.DEF", "SHOP_FIXED.DEF"}) {
    SCOPED_TRACE(definition);
    std::map<std::string, std::string> first = run_shop(definition);
    std::map<std::string, std::string> second = run_shop(definition);
    EXPECT_EQ("0", first["exit"]);
    EXPECT_GT(first["LINES"].size(), 1000u);
    EXPECT_EQ(first, second);
  }
}

}  // namespace
}  // namespace synthor::testing
