/*
 * Checks the shard arithmetic with worked numbers and the reading of the environment variables
 * through a test host. The shares, skips, file names and keys are tested as plain functions, with
 * the settings filled in by hand. The settings tests set variables on the host, call
 * read_shard_settings and look at the stored numbers or, for bad values, at the exit code and the
 * error rows.
 */
#include "generate/shards.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "generate/generate_state.h"

namespace synthor::testing {
namespace {

// The shares of every shard follow each other without a gap and together make 1..N, each
// floor((k-1)N/n) + 1 to floor(kN/n).
TEST(ShardShare, SharesFollowEachOtherAndMakeEveryRecord) {
  struct Case {
    uint32_t records;
    uint32_t count;
  };
  // Three records in 8 shards and none in 5 give empty shares, which must still join up. The last
  // case takes the largest 32-bit record count and the largest n, whose product needs 64-bit
  // arithmetic.
  for (Case c : {Case{7, 3}, Case{40, 4}, Case{3, 8}, Case{1, 1}, Case{0, 5},
                 Case{4294967295u, 1000000}}) {
    SCOPED_TRACE(std::to_string(c.records) + " records, " + std::to_string(c.count) + " shards");
    uint32_t next = 0;
    for (uint32_t k = 1; k <= c.count; ++k) {
      ShardShare share = shard_share(c.records, k, c.count);
      // An assertion rather than an expectation, so that a gap stops the test at once instead of
      // failing again for up to a million shards.
      ASSERT_EQ(share.first, next);
      ASSERT_LE(share.first, share.last);
      next = share.last;
    }
    EXPECT_EQ(next, c.records);
  }
  EXPECT_EQ(shard_share(7, 2, 3).first, 2u);  // records 3 and 4
  EXPECT_EQ(shard_share(7, 2, 3).last, 4u);
  EXPECT_EQ(shard_share(7, 3, 3).first, 4u);  // records 5 to 7
}

TEST(ShardSkip, ShardKStartsKMinusOneNthsAroundTheCycle) {
  EXPECT_EQ(shard_skip(1, 1), 0u);
  EXPECT_EQ(shard_skip(1, 64), 0u);
  EXPECT_EQ(shard_skip(2, 2), 1ull << 31);
  EXPECT_EQ(shard_skip(3, 4), 1ull << 31);
  EXPECT_EQ(shard_skip(4, 4), 3ull << 30);
  EXPECT_EQ(shard_skip(2, 3), 1431655765u);  // floor(2^32 / 3)
  // The largest n: 999999 * 2^32 stays below 2^52, so the expected value is exact in 64 bits.
  EXPECT_EQ(shard_skip(1000000, 1000000), (999999ull << 32) / 1000000);
}

TEST(ShardFileName, TheNumberGoesBeforeTheExtensionZeroPaddedToTheWidthOfN) {
  struct Case {
    uint32_t index;
    uint32_t count;
    const char* given;
    const char* expected;
  };
  const Case cases[] = {
      {3, 12, "CUSTOMER.DAT", "CUSTOMER-03.DAT"},
      {12, 12, "CUSTOMER.DAT", "CUSTOMER-12.DAT"},
      {1, 1, "CUSTOMER.DAT", "CUSTOMER-1.DAT"},
      {7, 1000, "ORDERS.CSV", "ORDERS-0007.CSV"},
      {2, 4, "OUT\\DATA", "OUT\\DATA-2"},
      {2, 4, "MY.DIR\\DATA", "MY.DIR\\DATA-2"},
      {2, 4, "out/my.dir/data", "out/my.dir/data-2"},
      {2, 4, "C:ARCHIVE.TAR.GZ", "C:ARCHIVE.TAR-2.GZ"},
      {2, 4, ".HIDDEN", ".HIDDEN-2"},
      {2, 4, "A.DAT  ", "A-2.DAT"},
  };
  // The names cover a dot in a directory, a drive prefix, two extensions, a leading dot and
  // trailing blanks. The blanks are dropped before the extension is looked for, so they do not end
  // up in the new name.
  for (const Case& c : cases) {
    ShardSettings shard;
    shard.index = c.index;
    shard.count = c.count;
    shard.sharded = true;
    EXPECT_EQ(shard_file_name(shard, c.given), c.expected) << c.given;
  }
  // Default settings are not sharded, so the name comes back without a number.
  EXPECT_EQ(shard_file_name(ShardSettings{}, "CUSTOMER.DAT"), "CUSTOMER.DAT");
}

// Every key belongs to exactly one shard, whatever blanks surround it, and the shards get
// about as many keys each.
TEST(ShardTakesKey, EachKeyGoesToOneShardAndTheShardsShareTheKeys) {
  // For the powers of two the modulo keeps only the low bits of the hash, so these counts show
  // whether those bits are well mixed; 3 brings in the other bits too.
  for (uint32_t count : {2u, 3u, 4u, 8u, 64u}) {
    SCOPED_TRACE(std::to_string(count) + " shards");
    std::vector<uint32_t> taken(count);
    for (int i = 0; i < 20000; ++i) {
      std::string key = "P" + std::to_string(10000 + i);
      uint32_t takers = 0;
      for (uint32_t k = 1; k <= count; ++k) {
        ShardSettings shard{k, count, true};
        bool takes = shard_takes_key(shard, key);
        // Blanks and tabs around the key must not change its shard, since the hash is made of the
        // trimmed text.
        EXPECT_EQ(takes, shard_takes_key(shard, "  " + key + " \t")) << key;
        if (takes) {
          ++takers;
          ++taken[k - 1];
        }
      }
      ASSERT_EQ(takers, 1u) << key;
    }
    // The margin is a quarter of the even share: with 64 shards that is 312.5 keys, give or take
    // about 78.
    for (uint32_t k = 0; k < count; ++k) {
      EXPECT_NEAR(taken[k], 20000.0 / count, 20000.0 / count * 0.25) << "shard " << k + 1;
    }
  }
  // A count of 1 takes the key without looking at its hash.
  EXPECT_TRUE(shard_takes_key(ShardSettings{}, "anything"));
}

class ShardSettingsTest : public SynthorTest {
 protected:
  // The exit code and the error rows of reading the settings with these variables.
  int read(std::vector<std::pair<std::string, std::string>> variables) {
    // The variables must be on the host before the settings are read. A result of -1 means that
    // the run went on.
    for (const auto& [name, value] : variables) host.set_environment(name, value);
    return ends([&] { read_shard_settings(s); });
  }
};

TEST_F(ShardSettingsTest, GoodValues) {
  EXPECT_EQ(read({{"SYNTHOR_SHARD", "3/12"}}), -1);
  EXPECT_EQ(s.generate.shard.index, 3u);
  EXPECT_EQ(s.generate.shard.count, 12u);
  EXPECT_TRUE(s.generate.shard.sharded);
  EXPECT_FALSE(s.generate.shard.all);
}

TEST_F(ShardSettingsTest, AllShardsAtOnce) {
  // 1024 is the largest number accepted; 1025 is among the refused values below.
  EXPECT_EQ(read({{"SYNTHOR_SHARDS", "1024"}}), -1);
  EXPECT_EQ(s.generate.shard.count, 1024u);
  EXPECT_TRUE(s.generate.shard.all);
}

TEST_F(ShardSettingsTest, NeitherSetIsTheOrdinaryRun) {
  EXPECT_EQ(read({}), -1);
  EXPECT_FALSE(s.generate.shard.sharded);
  EXPECT_EQ(s.generate.shard.count, 1u);
}

TEST(ShardSettingsValues, EveryBadValueIsRefusedWithItsMessage) {
  const std::string one = "Expected k/n, whole numbers with 1 <= k <= n <= 1000000 (shard k of n)";
  const std::string all = "Expected a number of shards from 1 to 1024";
  struct Case {
    const char* variable;
    const char* value;
    const std::string& expected;
  };
  const Case cases[] = {
      {"SYNTHOR_SHARD", "0/4", one},     {"SYNTHOR_SHARD", "5/4", one},
      {"SYNTHOR_SHARD", "4", one},       {"SYNTHOR_SHARD", "2/", one},
      {"SYNTHOR_SHARD", "/4", one},      {"SYNTHOR_SHARD", "a/4", one},
      {"SYNTHOR_SHARD", "2/4x", one},    {"SYNTHOR_SHARD", " 2/4", one},
      {"SYNTHOR_SHARD", "-1/4", one},    {"SYNTHOR_SHARD", "1/1000001", one},
      {"SYNTHOR_SHARD", "", one},        {"SYNTHOR_SHARD", "1/99999999999", one},
      {"SYNTHOR_SHARD", "1/2/3", one},   {"SYNTHOR_SHARDS", "0", all},
      {"SYNTHOR_SHARDS", "1025", all},   {"SYNTHOR_SHARDS", "4 ", all},
      {"SYNTHOR_SHARDS", "four", all},   {"SYNTHOR_SHARDS", "", all},
      {"SYNTHOR_SHARDS", "2/4", all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    // A new host and a new Synthor for every case, so that no variable or error row of an earlier
    // case is left and the rows checked start at 0.
    TestHost host;
    Synthor s(host);
    host.set_environment(c.variable, c.value);
    // Stays -1 if the value is wrongly accepted, which then fails the comparison with 1.
    int code = -1;
    try {
      read_shard_settings(s);
    } catch (const RunEnded& ended) {
      code = ended.exit_code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(s.errors.rows[0], "Invalid " + std::string(c.variable) + " value: " + c.value);
    EXPECT_EQ(s.errors.rows[1], c.expected);
  }
}

}  // namespace
}  // namespace synthor::testing
