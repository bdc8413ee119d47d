/*
 * Asks the PROJECT type for its answers, first one request at a time and then as part of whole
 * specifications. The title is set in the settings before each test, and the error rows show what
 * a request reported. The last test parses a specification once and works it again after the title
 * has changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatypes/registry.h"
#include "fixture.h"
#include "language/settings_state.h"

namespace synthor {
namespace {

using Texts = std::vector<std::string>;

class ProjectTypeTest : public testing::SynthorTest {
 protected:
  void SetUp() override { s.settings.project_title = "Order entry tests"; }
  // kProjectType counts from 1 and the request from 0. The answer is copied because the next
  // request overwrites the text it views.
  std::string ask(std::string_view params, int request = kValue, int length = 255) {
    return std::string(field_data_request(s, kProjectType - 1, params, request, length));
  }
};

TEST_F(ProjectTypeTest, GivesTheProjectTextCutAtItsSizeOrTheLength) {
  struct Case {
    std::string params;
    int request;
    int length;
    std::string answer;
  };
  // A size in the parameters wins over the request length, so "5" at length 3 still gives all five
  // letters of "Order".
  const Case cases[] = {
      {"", kValue, 255, "Order entry tests"},
      {"", kValue, 5, "Order"},
      {"", kValue, 0, ""},
      {"", kSize, 255, "-1"},
      {"", kCheck, 255, "e0"},
      {"5", kValue, 255, "Order"},
      {"5", kValue, 3, "Order"},
      {"5", kSize, 255, "5"},
      {"5X", kValue, 255, "Order"},
      {"5;7", kSize, 255, "5"},
      {"+3", kValue, 255, "Ord"},
      {"30", kValue, 255, "Order entry tests"},
      {"99999999999", kSize, 255, "2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params + " " + std::to_string(c.request) + " " + std::to_string(c.length));
    EXPECT_EQ(ask(c.params, c.request, c.length), c.answer);
  }
  EXPECT_EQ(rows(), Texts{});
}

TEST_F(ProjectTypeTest, ASizeBelowOneAnswersE2) {
  for (const std::string params : {"0", "-3", "X", "-99999999999"}) {
    for (int request : {kCheck, kValue, kSize}) {
      SCOPED_TRACE(params + " " + std::to_string(request));
      // Rows of the request before would otherwise still stand beside the one expected.
      s.errors.rows.fill("");
      EXPECT_EQ(ask(params, request), "e2");
      EXPECT_EQ(rows(), Texts{"Project size cannot be less than one"});
    }
  }
}

TEST_F(ProjectTypeTest, ValuesStopAt255Characters) {
  s.settings.project_title = std::string(300, 'p');
  EXPECT_EQ(ask("", kValue, 2047), std::string(255, 'p'));
  EXPECT_EQ(ask("300"), std::string(255, 'p'));
}

TEST_F(ProjectTypeTest, AFieldReadsTheProjectTextAtEachValue) {
  s.settings.project_title.clear();
  FieldSpec spec;
  spec.text = "PROJECT;4+\"-\"";
  field_data_syntax(s, spec);
  // Four characters of title and one of literal make 5, although the title is empty here and the
  // value shorter.
  EXPECT_EQ(specification_size(s, spec, 20), 5);
  std::string value;
  specification_value(s, spec, 20, value);
  EXPECT_EQ(value, "-");
  s.settings.project_title = "Payroll";
  specification_value(s, spec, 20, value);
  EXPECT_EQ(value, "Payr-");

  FieldSpec whole;
  whole.text = "PROJECT";
  field_data_syntax(s, whole);
  // Without a size the lone element takes the field size.
  EXPECT_EQ(specification_size(s, whole, 20), 20);
  specification_value(s, whole, 3, value);
  EXPECT_EQ(value, "Pay");
}

}  // namespace
}  // namespace synthor
