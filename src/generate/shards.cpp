/*
 * Turns the environment variables into the run's ShardSettings and works out which part of the
 * work belongs to a shard. read_shard_settings has to run first, because the other functions are
 * given the numbers it stores. Those functions keep no state, so processes that share nothing but
 * the same n still agree on records, random stretches, keys and file names.
 */
#include "generate/shards.h"

#include <optional>

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "generate/generate_state.h"

namespace synthor {
namespace {

constexpr const char* kShardVariable = "SYNTHOR_SHARD";
constexpr const char* kShardsVariable = "SYNTHOR_SHARDS";

// A whole number of decimal digits only, from 1 to `most`.
std::optional<uint32_t> count_value(std::string_view text, uint32_t most) {
  // Ten digits at most keep the sum well inside 64 bits, and the range check comes before the
  // narrowing to 32. Empty text is refused here, which is how "2/" fails.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value < 1 || value > most) return std::nullopt;
  return static_cast<uint32_t>(value);
}

[[noreturn]] void bad_value(Synthor& s, const char* variable, const std::string& value,
                            const char* expected) {
  add_error(s, "Invalid %s value: %s", variable, row_text(value).c_str());
  add_error_message(s, expected);
  end_run(s, kLevelLoad);
}

}  // namespace

void read_shard_settings(Synthor& s) {
  std::optional<std::string> one = s.host.environment(kShardVariable);
  std::optional<std::string> all = s.host.environment(kShardsVariable);
  ShardSettings& shard = s.generate.shard;
  if (one && all) {
    add_error(s, "%s and %s cannot both be set", kShardVariable, kShardsVariable);
    add_error(s, "%s=k/n makes shard k of n, %s=n makes all n at once", kShardVariable,
              kShardsVariable);
    end_run(s, kLevelLoad);
  }
  if (one) {
    // The first slash divides the text, so "1/2/3" leaves "2/3" as the count, which is refused for
    // its slash.
    size_t slash = one->find('/');
    std::optional<uint32_t> index, count;
    if (slash != std::string::npos) {
      index = count_value(std::string_view(*one).substr(0, slash), kMostShards);
      count = count_value(std::string_view(*one).substr(slash + 1), kMostShards);
    }
    if (!index || !count || *index > *count) {
      bad_value(s, kShardVariable, *one,
                "Expected k/n, whole numbers with 1 <= k <= n <= 1000000 (shard k of n)");
    }
    shard.index = *index;
    shard.count = *count;
    shard.sharded = true;
  } else if (all) {
    std::optional<uint32_t> count = count_value(*all, kMostShardWorkers);
    if (!count) bad_value(s, kShardsVariable, *all, "Expected a number of shards from 1 to 1024");
    // Only a starting value: become_worker puts each worker's own number here.
    shard.index = 1;
    shard.count = *count;
    shard.sharded = true;
    shard.all = true;
  }
}

// The product is made in 64 bits, since k * records can pass 32. One shard's last is the next
// one's first: 7 records in 3 shards give [0, 2), [2, 4) and [4, 7). With more shards than records
// some shares are empty. An index or count of 0 is taken as 1.
ShardShare shard_share(uint32_t records, uint32_t index, uint32_t count) {
  uint64_t n = count == 0 ? 1 : count;
  uint64_t k = index == 0 ? 1 : index;
  return ShardShare{static_cast<uint32_t>((k - 1) * records / n),
                    static_cast<uint32_t>(k * records / n)};
}

uint64_t shard_skip(uint32_t index, uint32_t count) {
  if (index <= 1 || count == 0) return 0;
  return (static_cast<uint64_t>(index - 1) << 32) / count;
}

uint64_t shard_key_hash(std::string_view key) {
  // FNV-1a over the bytes without white space at either end (the same key in every output
  // type), then a finishing mix, so that every bit of the text moves the low bits that the
  // modulo keeps.
  uint64_t hash = 14695981039346656037ull;
  for (char c : trim_view(key)) {
    // Without the cast a byte above 127 would be sign-extended where char is signed, and the hash
    // would depend on the platform.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  hash ^= hash >> 33;
  return hash;
}

std::string shard_file_name(const ShardSettings& shard, std::string_view name) {
  if (!shard.sharded) return std::string(name);
  std::string number = std::to_string(shard.index);
  size_t width = std::to_string(shard.count).size();
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  size_t part = name.find_last_of("\\/:");
  part = part == std::string_view::npos ? 0 : part + 1;
  // This is the last dot of the whole name, so it may lie in a directory: in "MY.DIR\DATA" it is
  // at 2 while the last part starts at 7, and the number goes to the end.
  size_t dot = name.rfind('.');
  // A dot that starts the part (".HIDDEN") or stands before it is no extension.
  size_t at = dot != std::string_view::npos && dot > part ? dot : name.size();
  std::string out(name.substr(0, at));
  out += '-';
  out += number;
  out += name.substr(at);
  return out;
}

}  // namespace synthor
