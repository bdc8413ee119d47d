#include "generate/key_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace synthor {
namespace {

TEST(KeyStoreTest, KeepsKeysInOrderAndFindsExactTexts) {
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "indexed" : "plain");
    KeyStore store(indexed);
    EXPECT_TRUE(store.empty());
    EXPECT_FALSE(store.contains(""));
    EXPECT_EQ(store.add("A1"), 0u);
    EXPECT_EQ(store.add("A1 "), 1u);
    EXPECT_EQ(store.add(""), 2u);
    EXPECT_EQ(store.add("b"), 3u);
    EXPECT_EQ(store.size(), 4u);
    EXPECT_EQ(store.key(0), "A1");
    EXPECT_EQ(store.key(1), "A1 ");
    EXPECT_EQ(store.key(2), "");
    EXPECT_EQ(store.key(3), "b");
    // Trailing blanks and case make different keys.
    EXPECT_TRUE(store.contains("A1"));
    EXPECT_TRUE(store.contains("A1 "));
    EXPECT_TRUE(store.contains(""));
    EXPECT_FALSE(store.contains("A1  "));
    EXPECT_FALSE(store.contains("B"));
    EXPECT_FALSE(store.contains("a1"));
  }
}

// A store tests keys in the form its database's file shows them, and keeps them as made.
TEST(KeyStoreTest, KeysAreTheSameWhenTheirFileShowsThemAlike) {
  struct Row {
    KeyForm form;
    const char* probe;
    bool found;
  };
  const Row rows[] = {
      {KeyForm::kTrimmed, "F6", true},    {KeyForm::kTrimmed, " F6 ", true},
      {KeyForm::kTrimmed, "\tF6", true},  {KeyForm::kTrimmed, "F 6", false},
      {KeyForm::kTrimmed, "", true},      {KeyForm::kTrimmed, "   ", true},
      {KeyForm::kFilled, "F6", false},    {KeyForm::kFilled, " F6   ", true},
      {KeyForm::kFilled, "x", true},      {KeyForm::kFilled, "x\t", false},
      {KeyForm::kFilled, "", false},      {KeyForm::kFilled, "  y", true},
  };
  for (bool indexed : {true, false}) {
    KeyStore trimmed(indexed, KeyForm::kTrimmed);
    trimmed.add(" F6");
    trimmed.add(" ");
    KeyStore filled(indexed, KeyForm::kFilled);
    filled.add(" F6");
    filled.add("x  ");
    filled.add("  y");
    EXPECT_EQ(trimmed.key(0), " F6");
    EXPECT_EQ(filled.key(1), "x  ");
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(indexed ? "indexed " : "plain ") + "\"" + row.probe + "\"");
      const KeyStore& store = row.form == KeyForm::kTrimmed ? trimmed : filled;
      EXPECT_EQ(store.contains(row.probe), row.found);
    }
  }
}

TEST(KeyStoreTest, TheIndexAgreesWithTheStoredTextsAsItGrows) {
  KeyStore store;
  std::set<std::string> made;
  uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 22695477u + 1u;
    std::string key = std::to_string((state >> 16) & 0x7FFF);
    if (made.insert(key).second) {
      ASSERT_FALSE(store.contains(key)) << key;
      store.add(key);
    } else {
      ASSERT_TRUE(store.contains(key)) << key;
    }
  }
  ASSERT_EQ(store.size(), made.size());
  for (uint32_t entry = 0; entry < store.size(); ++entry) {
    EXPECT_TRUE(made.count(std::string(store.key(entry))));
  }
}

// The texts go in blocks of 1 MiB: at one width (12 characters, 65,536 keys a block) and, once
// a key of another length comes, packed with a place a key. Views taken early stay valid.
TEST(KeyStoreTest, KeysKeepTheirTextsAcrossBlocksAndWidths) {
  KeyStore store;
  std::vector<std::string> made;
  auto add = [&](std::string key) {
    EXPECT_FALSE(store.contains(key)) << key;
    EXPECT_EQ(store.add(key), made.size());
    made.push_back(std::move(key));
  };
  char text[16];
  for (int i = 0; i < 70000; ++i) {
    std::snprintf(text, sizeof text, "%012d", i);
    add(text);
  }
  std::string_view early = store.key(65536);  // the first key of the second block
  add("short");
  for (int i = 0; i < 100000; ++i) add(std::string(1 + i % 40, 'a') + std::to_string(i));
  ASSERT_EQ(store.size(), made.size());
  for (uint32_t entry = 0; entry < store.size(); ++entry) {
    ASSERT_EQ(store.key(entry), made[entry]) << entry;
  }
  EXPECT_EQ(early.data(), store.key(65536).data());
  EXPECT_EQ(early, "000000065536");
  for (const std::string& key : made) ASSERT_TRUE(store.contains(key)) << key;
  EXPECT_FALSE(store.contains("000000070000"));
}

// Keys of at most 12 characters go in slots of 13 bytes whatever their lengths (65,536 slots a
// block); a key longer than that after all gives every key its place. Views taken early stay
// valid through both.
TEST(KeyStoreTest, ShortKeysOfEveryLengthKeepTheirTexts) {
  KeyStore store(true, KeyForm::kExact, 12);
  std::vector<std::string> made;
  auto add = [&](std::string key) {
    ASSERT_FALSE(store.contains(key)) << key;
    ASSERT_EQ(store.add(key), made.size());
    made.push_back(std::move(key));
  };
  add("");
  for (int i = 0; i < 150000; ++i) {
    std::string digits = std::to_string(i);
    add(std::string(12 - std::min<size_t>(12, digits.size() + i % 7), 'k') + digits);
  }
  std::string_view early = store.key(65536);
  std::string early_text(early);
  for (uint32_t entry = 0; entry < store.size(); ++entry) {
    ASSERT_EQ(store.key(entry), made[entry]) << entry;
  }
  add("thirteen-long");
  add("x");
  EXPECT_EQ(early.data(), store.key(65536).data());
  EXPECT_EQ(store.key(65536), early_text);
  for (uint32_t entry = 0; entry < store.size(); ++entry) {
    ASSERT_EQ(store.key(entry), made[entry]) << entry;
  }
  for (const std::string& key : made) ASSERT_TRUE(store.contains(key)) << key;
  EXPECT_FALSE(store.contains("kkkkkkk"));
  EXPECT_FALSE(store.contains("thirteen-lon"));
}

// A written form of at most four characters is held in its slot, not read from the texts:
// every byte counts, and so does the length, a zero byte included, and no short form stands
// for a longer key with the same first characters. Checked through the index's growth.
TEST(KeyStoreTest, ShortFormsHeldInTheIndexAreToldApartByEveryByteAndTheLength) {
  const std::string kMade[] = {"", std::string(1, '\0'), "a", "ab", "abc", "abcd",
                               "\xff", "\x80\x01", "a b", std::string("a\0", 2),
                               "\xff\xff\xff\xff", std::string("ab\0\0", 4), "abcde"};
  const std::string kOthers[] = {"b", "ba", "abd", "bbc", "abC", "abc ", "ab ", " a",
                                 std::string(2, '\0'), "\xfe", "\x80\x02", "abcdf", "A",
                                 "abce", "Abcd", "abcd ", std::string("ab\0", 3),
                                 std::string("ab\0\0\0", 5), "\xff\xff\xff\xfe", "abcdef"};
  for (size_t most : {0u, 5u}) {
    SCOPED_TRACE(most == 0 ? "keys by their place" : "keys in slots");
    KeyStore store(true, KeyForm::kExact, static_cast<uint32_t>(most));
    for (const std::string& key : kMade) store.add(key);
    // Keys enough for the index to be made again a few times, none of them short.
    for (int i = 0; i < 3000; ++i) store.add("k" + std::to_string(1000 + i));
    for (const std::string& key : kMade) EXPECT_TRUE(store.contains(key)) << key;
    for (const std::string& key : kOthers) EXPECT_FALSE(store.contains(key)) << key;
    // Forms that differ only by zero bytes at the end hold the same characters. Each byte
    // alone in a store of the first, smallest index, where the others are most often in the
    // same bucket: the length tells them apart.
    for (int byte = 1; byte < 256; ++byte) {
      KeyStore alone(true, KeyForm::kExact, static_cast<uint32_t>(most));
      std::string one(1, static_cast<char>(byte));
      alone.add(one);
      ASSERT_TRUE(alone.contains(one)) << byte;
      ASSERT_FALSE(alone.contains(one + '\0')) << byte;
      ASSERT_FALSE(alone.contains(one + std::string(2, '\0'))) << byte;
      ASSERT_FALSE(alone.contains(one + std::string(3, '\0'))) << byte;
    }
    EXPECT_TRUE(store.contains("k1000"));
    EXPECT_FALSE(store.contains("k999"));
  }
}

// An index made at once for the keys to come answers as one that grew.
TEST(KeyStoreTest, AnIndexMadeForTheKeysToComeFindsThemAll) {
  KeyStore grown;
  KeyStore expecting;
  expecting.expect(50000);
  for (int i = 0; i < 50000; i += 2) {
    grown.add(std::to_string(i));
    expecting.add(std::to_string(i));
  }
  for (int i = 0; i < 50000; ++i) {
    ASSERT_EQ(grown.contains(std::to_string(i)), i % 2 == 0) << i;
    ASSERT_EQ(expecting.contains(std::to_string(i)), i % 2 == 0) << i;
  }
}

}  // namespace
}  // namespace synthor
