/*
 * Checks how keys are made, stored and picked, driving the key functions against a small schema
 * loaded from script text. A test loads one database, then either makes and stores keys as a run
 * would or puts texts straight into the store. The random state in the settings ties the tests
 * together: setting or reading it lets them predict keys and picks and prove how many draws a call
 * took. Calls that must end the run go through `ends`, after which the error rows are compared.
 */
#include "generate/keys.h"

#include <set>
#include <string>
#include <vector>

#include "generate/generate_state.h"
#include "generate/generator.h"
#include "generate/key_store.h"
#include "language/settings_state.h"
#include "schema/schema_state.h"
#include "schema_fixture.h"

namespace synthor::testing {
namespace {

// The generator's next state and draw, written out here so that the tests count draws.
uint32_t next_state(uint32_t state) { return state * 22695477u + 1u; }
// Keeps 15 bits, so a draw lies in 0 to 32767. It is taken from the state after the step: state 1
// steps to 22695478, which gives 346.
uint32_t draw_of(uint32_t state) { return (state >> 16) & 0x7FFF; }

class KeysTest : public SchemaTest {
 protected:
  // Loads one database T whose KEY field K has the given size and specification.
  void load_key(int size, const std::string& spec) {
    ASSERT_EQ(-1, load("@DATABASE, T, T.DAT, COMMA, REPLACE\n"
                       "@FIELD KEY, K, " +
                       std::to_string(size) + ", " + spec + "\n" +
                       "@FIELD DATA, D, 100, 1, \"X\"\n"
                       "@GENERATE, T, 1\n"));
    // The run state comes first, because prepare_key_stores looks up each database's run by its
    // position.
    start_run_state(s);
    prepare_key_stores(s);
    // Counted keys are kept only when an SF-KEY picks from them; these tests read them back.
    if (key().keys == nullptr) key().keys = std::make_unique<KeyStore>(false);
  }
  // The run state of T, which holds its key store.
  DatabaseRun& key() { return run("T"); }
  // Makes and stores the next key, as the generator does for each record.
  std::string next_key() {
    // Making a key does not store it. Without the key_data call a random key would not count as
    // taken, and the same text could be made again.
    std::string text;
    make_key(s, db("T"), text);
    key_data(s, key(), text);
    return text;
  }
};

TEST_F(KeysTest, CountedKeysFillTheirWidthWithBlanks) {
  load_key(5, "KEYCOUNT");
  EXPECT_EQ("1    ", next_key());
  EXPECT_EQ("2    ", next_key());
  EXPECT_EQ("3    ", next_key());
  EXPECT_EQ(3u, key().keys->size());
  EXPECT_EQ("2    ", key().keys->key(1));
}

// `reached` is the first counter value that does not fit, as the report prints it, with commas
// between thousands.
struct KeyLimit {
  int size;
  int fitting;  // keys that fit before the run ends
  const char* reached;
};

class CountedKeyLimitTest : public KeysTest, public ::testing::WithParamInterface<KeyLimit> {};

TEST_P(CountedKeyLimitTest, StopsWhenTheNextNumberNoLongerFits) {
  const KeyLimit& row = GetParam();
  load_key(row.size, "KEYCOUNT");
  for (int i = 1; i <= row.fitting; ++i) {
    std::string number = std::to_string(i);
    std::string text = next_key();
    ASSERT_EQ(number + std::string(row.size - number.size(), ' '), text);
  }
  std::string text;
  // With size 1, the ninth key leaves the counter at 10; its two digits exceed the width, so this
  // call ends the run before it writes a key.
  EXPECT_EQ(2, ends([&] { make_key(s, db("T"), text); }));
  EXPECT_EQ((std::vector<std::string>{
                "Insufficient SIZE (" + std::to_string(row.size) + ") for KEY COUNT in KEY Field",
                std::string("Value Reached: ") + row.reached, "     Key Name: K"}),
            rows());
  EXPECT_EQ(static_cast<uint32_t>(row.fitting), key().keys->size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CountedKeyLimitTest,
                         ::testing::Values(KeyLimit{1, 9, "10"}, KeyLimit{2, 99, "100"},
                                           KeyLimit{4, 9999, "10,000"}));

TEST_F(KeysTest, RandomKeysAreUniqueUntilTheValuesRunOut) {
  load_key(2, "INTEGER;;1;10;N");
  std::set<std::string> made;
  // Repeated values are retried inside make_key, so ten calls use up all ten values whatever the
  // draws are.
  for (int i = 0; i < 10; ++i) made.insert(next_key());
  EXPECT_EQ((std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}), made);

  // The 11th key: 32000 attempts, one draw each, then the run ends.
  uint32_t state = s.settings.random_state;
  // Stepping a copy of the state 32000 times gives the state expected after the failure; one
  // attempt more or less would leave another.
  for (int i = 0; i < 32000; ++i) state = next_state(state);
  std::string text;
  EXPECT_EQ(2, ends([&] { make_key(s, db("T"), text); }));
  EXPECT_EQ((std::vector<std::string>{"Exceeded UNIQUE KEY re-try count of 32000"}), rows());
  EXPECT_EQ(state, s.settings.random_state);
  EXPECT_EQ(10u, key().keys->size());
}

TEST_F(KeysTest, RandomKeysAreTheValuesOfTheSpecification) {
  load_key(4, "\"K\"+INTEGER;3;1;999;N;Z");
  s.settings.random_state = 1;  // draws 346, 130, 10982
  // The number is the draw modulo 999, plus 1: 346 gives 347, 130 gives 131, and 10982 leaves 992,
  // which gives 993.
  EXPECT_EQ("K347", next_key());
  EXPECT_EQ("K131", next_key());
  EXPECT_EQ("K993", next_key());
}

TEST_F(KeysTest, TheStoreTellsKeysApartByEveryCharacter) {
  load_key(3, "KEYCOUNT");
  KeyStore& store = *key().keys;
  EXPECT_FALSE(key_exists(s, store, "A"));
  key_data(s, key(), "A");
  key_data(s, key(), "A ");
  key_data(s, key(), "a");
  EXPECT_EQ(3u, store.size());
  EXPECT_TRUE(key_exists(s, store, "A"));
  EXPECT_TRUE(key_exists(s, store, "A "));
  EXPECT_FALSE(key_exists(s, store, "A  "));
  EXPECT_FALSE(key_exists(s, store, " A"));
  EXPECT_EQ("A ", store.key(1));
}

TEST_F(KeysTest, AKeyEntryThatCannotBeAllocatedIsNamed) {
  load_key(3, "KEYCOUNT");
  // key_data asks about a refusal under this label before it adds the text, so the store must
  // still be empty afterwards.
  host.fail_allocation("key_data - DATA_DEF");
  EXPECT_EQ(2, ends([&] { key_data(s, key(), "1  "); }));
  // The entry: the key text and the 8 bytes that mark its end.
  EXPECT_EQ("Tried to allocate key_data - DATA_DEF (11)", s.errors.rows[3]);
  EXPECT_EQ(0u, key().keys->size());
}

TEST_F(KeysTest, PickingFromOneKeyStillDraws) {
  load_key(3, "KEYCOUNT");
  uint32_t entry = 99;
  uint32_t state = s.settings.random_state;
  EXPECT_FALSE(pick_key(s, key(), entry));  // nothing to pick: no draw
  EXPECT_EQ(state, s.settings.random_state);

  key_data(s, key(), "1  ");
  for (int i = 0; i < 5; ++i) {
    // A value that no pick from one key can give, so the check for 0 shows that the entry was
    // written.
    entry = 99;
    EXPECT_TRUE(pick_key(s, key(), entry));
    EXPECT_EQ(0u, entry);
    state = next_state(state);
    EXPECT_EQ(state, s.settings.random_state);
  }
}

TEST_F(KeysTest, PicksTakeTheDrawModuloTheNumberOfKeys) {
  load_key(1, "KEYCOUNT");
  for (const char* text : {"1", "2", "3"}) key_data(s, key(), text);
  s.settings.random_state = 1;  // draws 346, 130, 10982: modulo 3 they are 1, 1, 2
  std::vector<uint32_t> picked;
  for (int i = 0; i < 3; ++i) {
    uint32_t entry = 0;
    ASSERT_TRUE(pick_key(s, key(), entry));
    picked.push_back(entry);
  }
  EXPECT_EQ((std::vector<uint32_t>{1, 1, 2}), picked);
}

TEST_F(KeysTest, OnlyTheFirst32768Of40000KeysCanBePicked) {
  load_key(5, "KEYCOUNT");
  // Entries count from 0, so entry i - 1 holds the number i, and entry 32767 reads "32768".
  for (int i = 1; i <= 40000; ++i) key_data(s, key(), std::to_string(i));
  uint32_t state = 7;
  s.settings.random_state = state;
  uint32_t highest = 0;
  for (int i = 0; i < 200000; ++i) {
    uint32_t entry = 0;
    ASSERT_TRUE(pick_key(s, key(), entry));
    state = next_state(state);
    // Every draw is below 40000, so the modulo changes nothing and the entry is the draw itself.
    ASSERT_EQ(draw_of(state), entry);
    highest = std::max(highest, entry);
  }
  EXPECT_EQ(32767u, highest);
  EXPECT_EQ("32768", key().keys->key(highest));
}

}  // namespace
}  // namespace synthor::testing
