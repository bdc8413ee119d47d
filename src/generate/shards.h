#pragma once
// Shards: one run cut into n parts that are made apart, each by a process of its own
// (SYNTHOR_SHARD=k/n: on the cores of a machine, or as the tasks of a cluster) or all by the
// workers of one process (SYNTHOR_SHARDS=n). Shard k makes its share of the records of every
// top-level database, each with all its children; its random draws come from its own stretch
// of the generator's cycle; it makes keys that no other shard makes, and writes files of its
// own. The union of the shards' files keeps every key and every foreign key. Without either
// variable the run is the ordinary one.
#include <cstdint>
#include <string>
#include <string_view>

namespace synthor {

struct Synthor;

inline constexpr uint32_t kMostShards = 1000000;     // n of SYNTHOR_SHARD=k/n
inline constexpr uint32_t kMostShardWorkers = 1024;  // n of SYNTHOR_SHARDS=n

struct ShardSettings {
  uint32_t index = 1;    // k, from 1
  uint32_t count = 1;    // n
  bool sharded = false;  // the run is a shard, or all of them: file names carry the number
  bool all = false;      // SYNTHOR_SHARDS: this process makes every shard through workers
  bool worker = false;   // this process is the worker that makes shard k of such a run
};

// Reads SYNTHOR_SHARD and SYNTHOR_SHARDS from the environment. A value that is not k/n with
// 1 <= k <= n, a number of shards out of range, or both variables set, ends the run (level 1)
// before anything is written.
void read_shard_settings(Synthor& s);

// The records that shard k of n makes of a top-level database of `records`: from record
// floor((k-1)N/n) + 1 to floor(kN/n), as the positions [first, last) counted from 0.
struct ShardShare {
  uint32_t first = 0;
  uint32_t last = 0;
};
ShardShare shard_share(uint32_t records, uint32_t index, uint32_t count);

// How far along the generator's cycle of 2^32 states shard k of n starts: (k-1)/n of it.
uint64_t shard_skip(uint32_t index, uint32_t count);

// A hash of a key's text as every output type writes it: without white space at either end.
uint64_t shard_key_hash(std::string_view key);

// Whether shard k takes a random key: its hash modulo n is k - 1. With one shard every key.
inline bool shard_takes_key(const ShardSettings& shard, std::string_view key) {
  return shard.count == 1 || shard_key_hash(key) % shard.count == shard.index - 1;
}

// The name of a file in the shard: the shard number, zero-padded to the width of n, after a
// "-" before the extension of the name's last part ("CUSTOMER.DAT" is "CUSTOMER-03.DAT" in
// shard 3 of 12, "OUT\DATA" is "OUT\DATA-03"). Outside a shard the name as given.
std::string shard_file_name(const ShardSettings& shard, std::string_view name);

}  // namespace synthor
