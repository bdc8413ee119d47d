#include "generate/key_forecast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "datatypes/element_run.h"
#include "generate/draw_gap.h"
#include "generate/key_store.h"
#include "host/test_host.h"
#include "language/run_settings.h"

namespace synthor::testing {
namespace {

// "K" and 3 to 6 upper-case letters: a key of a constant and a TEXT element.
std::vector<ElementOp> key_elements() {
  std::vector<ElementOp> elements(2);
  elements[0].tag = ElementTag::kConst;
  elements[0].text = "K";
  elements[0].cut = 1;
  ElementOp& text = elements[1];
  text.tag = ElementTag::kText;
  text.kind = TextKind::kAlpha;
  text.lower = 3;
  text.draws = true;
  text.span = DrawModulo::of(4);
  text.width = 6;
  text.cut = 6;
  text.letters = &element_run::kUpperLetters;
  return elements;
}

constexpr uint32_t kLimit = 7;

// Records of the key and `gaps[i]` draws after the key of record i. Each record's key is taken
// from the forecast where it has one, and checked against the key its elements make from the
// same state; returns, record by record, whether the key came from the forecast.
std::vector<bool> keys_taken(const std::vector<uint32_t>& gaps, std::vector<ElementOp> elements) {
  TestHost host;
  Synthor s(host);
  s.settings.random_state = 12345;
  KeyStore store(true, KeyForm::kExact);
  KeyForecast forecast;
  forecast.prepare(elements.data(), elements.data() + elements.size(), kLimit, true);
  std::vector<bool> taken;
  std::string made(kLimit + kMaxElementWrite, '\0');
  std::string ahead(kLimit + kMaxElementWrite, '\0');
  for (uint32_t gap : gaps) {
    uint32_t start = s.settings.random_state;
    KeyForecast::Made taken_key;
    bool took = forecast.usable() && forecast.take(start, ahead.data(), taken_key);
    uint32_t made_length = element_run::run_all(s, elements.data(),
                                                elements.data() + elements.size(), kLimit,
                                                made.data());
    std::string key = made.substr(0, made_length);
    if (took) {
      EXPECT_EQ(ahead.substr(0, taken_key.length), key);
      EXPECT_EQ(taken_key.end, s.settings.random_state);
      EXPECT_EQ(taken_key.code, KeyStore::form_code(key));
    }
    taken.push_back(took);
    store.add(key);
    if (forecast.usable()) forecast.made(s, store, start, s.settings.random_state);
    random_skip(s.settings, gap);
  }
  return taken;
}

TEST(KeyForecastTest, TakesTheKeysOfTheStatesItMadeThemFrom) {
  // The first key ends where the gap is learned from, the second shows it: from the third
  // on, every key comes made ahead.
  std::vector<bool> taken = keys_taken(std::vector<uint32_t>(12, 3), key_elements());
  EXPECT_EQ(taken, std::vector<bool>({false, false, true, true, true, true, true, true, true,
                                      true, true, true}));
}

TEST(KeyForecastTest, DropsWhatItMadeWhenTheGapChanges) {
  // The gap of 1 becomes 2 after the sixth key: the seventh and eighth are made where they
  // are, and the forecast waits a record before it learns again.
  std::vector<uint32_t> gaps = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
  std::vector<bool> taken = keys_taken(gaps, key_elements());
  EXPECT_EQ(taken, std::vector<bool>({false, false, true, true, true, true, false, false, true,
                                      true, true, true}));
}

// "K" and one or two letters: the 26 keys of one letter soon have all come, so that their
// length is tested ahead, and a key found again has its record's next attempt made ahead. The
// 676 keys of two letters come again less often than one time in four, so that they are not
// tested ahead. A store that trims its keys tests them as it writes them.
TEST(KeyForecastTest, MakesAheadTheNextAttemptOfAKeyFoundAgain) {
  struct Case {
    const char* head;
    KeyForm form;
  };
  for (const Case& c : {Case{"K", KeyForm::kExact}, Case{" K", KeyForm::kTrimmed}}) {
    SCOPED_TRACE(c.head);
    std::vector<ElementOp> elements = key_elements();
    elements[0].text = c.head;
    elements[0].cut = static_cast<uint16_t>(elements[0].text.size());
    elements[1].lower = 1;
    elements[1].span = DrawModulo::of(2);
    elements[1].width = 2;
    elements[1].cut = 2;
    const uint32_t limit = elements[0].cut + 2;
    TestHost host;
    Synthor s(host);
    s.settings.random_state = 99;
    KeyStore store(true, c.form, limit);
    KeyForecast forecast;
    forecast.prepare(elements.data(), elements.data() + elements.size(), limit,
                     c.form == KeyForm::kExact);
    std::string made(limit + kMaxElementWrite, '\0');
    std::string ahead(limit + kMaxElementWrite, '\0');
    int later_attempts_taken = 0;
    int refused_of_one_letter = 0;
    int refused_of_two = 0;
    for (int record = 0; record < 250; ++record) {
      uint32_t start = s.settings.random_state;
      for (int attempt = 1;; ++attempt) {
        uint32_t from = s.settings.random_state;
        KeyForecast::Made taken_key;
        bool took = forecast.take(from, ahead.data(), taken_key);
        uint32_t length = taken_key.length;
        bool found_ahead = taken_key.refused;
        uint32_t made_length = element_run::run_all(s, elements.data(),
                                                    elements.data() + elements.size(), limit,
                                                    made.data());
        std::string key = made.substr(0, made_length);
        bool again = store.contains(key);
        if (took) {
          ASSERT_EQ(ahead.substr(0, length), key) << record;
          ASSERT_EQ(taken_key.end, s.settings.random_state);
          ASSERT_EQ(taken_key.code, KeyStore::form_code(store.written(key)));
          // A key refused ahead is one the store has; one not refused may still come again
          // from the records made since it was tested.
          if (found_ahead) {
            ASSERT_TRUE(again) << key;
          }
          bool one_letter = length == elements[0].cut + 1u;
          refused_of_one_letter += found_ahead && one_letter;
          refused_of_two += found_ahead && !one_letter;
          later_attempts_taken += attempt > 1;
        }
        if (!again) {
          store.add(key);
          break;
        }
      }
      forecast.made(s, store, start, s.settings.random_state);
      random_skip(s.settings, 3);
    }
    EXPECT_GT(refused_of_one_letter, 20);
    EXPECT_EQ(refused_of_two, 0);
    EXPECT_GT(later_attempts_taken, 20);
  }
}

TEST(KeyForecastTest, NeverMakesAheadAKeyOfElementsWithState) {
  // A choice, a table and the counters step as their values are made: a key with one of them
  // is not a function of the generator alone, wherever the element stands.
  for (ElementTag tag : {ElementTag::kChoice, ElementTag::kTable, ElementTag::kCount,
                         ElementTag::kCountSet}) {
    for (size_t at : {0u, 1u}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(tag)) + " at " + std::to_string(at));
      std::vector<ElementOp> elements = key_elements();
      elements[at].tag = tag;
      KeyForecast forecast;
      forecast.prepare(elements.data(), elements.data() + elements.size(), kLimit, true);
      EXPECT_FALSE(forecast.usable());
    }
  }
  std::vector<ElementOp> elements = key_elements();
  elements[1].tag = ElementTag::kInteger;
  KeyForecast forecast;
  forecast.prepare(elements.data(), elements.data() + elements.size(), kLimit, true);
  EXPECT_TRUE(forecast.usable());
}

// The state `draws` draws after `state`.
uint32_t after_draws(uint32_t state, uint32_t draws) {
  for (uint32_t i = 0; i < draws; ++i) state = next_random_state(state);
  return state;
}

TEST(DrawGapTest, LearnsGapsOfUpTo64Draws) {
  struct Case {
    uint32_t draws;
    DrawGap::Seen first;  // what the first round shows
  };
  const Case cases[] = {{0, DrawGap::Seen::kLearned},
                        {1, DrawGap::Seen::kLearned},
                        {64, DrawGap::Seen::kLearned},
                        {65, DrawGap::Seen::kUnknown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draws);
    DrawGap gap;
    uint32_t from = 777;
    EXPECT_EQ(gap.see(from, after_draws(from, c.draws)), c.first);
    if (c.first == DrawGap::Seen::kLearned) {
      EXPECT_EQ(gap.after(from), after_draws(from, c.draws));
      uint32_t next = after_draws(from, 1000);
      EXPECT_EQ(gap.see(next, after_draws(next, c.draws)), DrawGap::Seen::kHeld);
    }
  }
}

TEST(DrawGapTest, WaitsLongerEachTimeTheGapFailsAndNotOnceItHolds) {
  // Rounds of the gap given; what each round shows.
  auto rounds = [](const std::vector<uint32_t>& draws) {
    DrawGap gap;
    std::vector<DrawGap::Seen> seen;
    uint32_t state = 1;
    for (uint32_t d : draws) {
      seen.push_back(gap.see(state, after_draws(state, d)));
      state = after_draws(state, d + 5);
    }
    return seen;
  };
  using enum DrawGap::Seen;
  // A gap that changes every round fails the round after each time it is learned, and the
  // rounds without a gap double: one, two, four.
  EXPECT_EQ(rounds({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
            (std::vector<DrawGap::Seen>{kLearned, kUnknown, kLearned, kUnknown, kUnknown,
                                        kLearned, kUnknown, kUnknown, kUnknown, kUnknown}));
  // A gap that holds between its failures keeps the wait at one round.
  EXPECT_EQ(rounds({1, 1, 2, 2, 2, 3, 3, 3}),
            (std::vector<DrawGap::Seen>{kLearned, kHeld, kUnknown, kLearned, kHeld, kUnknown,
                                        kLearned, kHeld}));
}

}  // namespace
}  // namespace synthor::testing
