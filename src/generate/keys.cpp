#include "generate/keys.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/records.h"
#include "core/status.h"
#include "datatypes/registry.h"
#include "generate/generate_state.h"
#include "generate/key_store.h"
#include "generate/output_types.h"
#include "generate/shards.h"
#include "language/run_settings.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

// The most keys an index is made for before the first: 4 Mi keys, 32 MiB of index. A run
// that asks for more grows its index as its keys come, so a definition whose keys run out
// early never holds memory for the records it asked for.
constexpr uint64_t kKeysExpectedAtMost = uint64_t{1} << 22;

// A counted key: the counter left-justified in the field's width, filled with blanks or cut
// on the right. A number with more digits than the width, or one that is not greater than the
// last key's (the counter went round), ends the run. The counter steps by the run's key step.
void counted_key(Synthor& s, const FIELD_DEF& key, DatabaseRun& run, std::string& out) {
  char digits[16];
  size_t length =
      static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, run.key_counter).ptr - digits);
  size_t size = static_cast<size_t>(key.size);
  size_t kept = std::min(length, size);
  // The number the key text reads as: the counter, or the digits that the width keeps.
  uint64_t number = run.key_counter;
  for (size_t cut = kept; cut < length; ++cut) number /= 10;
  if (length > size || number <= run.last_key) counted_key_overflow(s, key, run.key_counter);
  out.resize(size);
  std::memcpy(out.data(), digits, kept);
  std::memset(out.data() + kept, ' ', size - kept);
  run.last_key = number;
  run.key_counter += run.key_step;
}

// A random key: values of the key field's data elements until one is new; in a shard, only
// one that the shard takes counts (each value made is an attempt).
void random_key(Synthor& s, const FIELD_DEF& key, const KeyStore& keys, std::string& out) {
  for (int attempts = 1;; ) {
    if (attempts > kMaxKeyAttempts) key_attempts_exhausted(s);
    specification_value(s, key.data_spec, key.size, out);
    ++attempts;
    if (shard_takes_key(s.generate.shard, out) && !key_exists(s, keys, out)) return;
  }
}

// The store of a database's keys: random keys are indexed to keep them unique as the
// database's own output type writes them, and are at most the key field's size, whatever
// length each comes out at. Counted keys all have that size.
std::unique_ptr<KeyStore> key_store_of(const DB_DEF& db) {
  const FIELD_DEF& key = *db.key_field;
  bool indexed = !key.counted;
  uint32_t most = indexed && key.size > 0 ? static_cast<uint32_t>(key.size) : 0;
  return std::make_unique<KeyStore>(
      indexed, output_types()[static_cast<size_t>(db.output_type)].key_form, most);
}

}  // namespace

void counted_key_overflow(Synthor& s, const FIELD_DEF& key, uint32_t counter) {
  add_error(s, "Insufficient SIZE (%d) for KEY COUNT in KEY Field", key.size);
  add_error(s, "Value Reached: %s", comma_number(counter).c_str());
  add_error(s, "     Key Name: %s", key.name.c_str());
  end_run(s, kLevelRuntime);
}

void key_attempts_exhausted(Synthor& s) {
  add_error(s, "Exceeded UNIQUE KEY re-try count of %d", kMaxKeyAttempts);
  end_run(s, kLevelRuntime);
}

void prepare_key_stores(Synthor& s) {
  std::vector<DatabaseRun>& runs = s.generate.databases;
  const ShardSettings& shard = s.generate.shard;
  for (const auto& db : s.schema.databases) {
    const FIELD_DEF* key = db->key_field;
    DatabaseRun& run = runs[static_cast<size_t>(db->position)];
    if (key != nullptr && !key->counted && run.keys == nullptr) {
      run.keys = key_store_of(*db);
      // A top-level database makes as many keys as its records (a shard its share): the index
      // is made for them at once, up to a size that no run needs before it has begun.
      ShardShare share = shard_share(db->generate_count, shard.index, shard.count);
      run.keys->expect(std::min<uint64_t>(share.last - share.first, kKeysExpectedAtMost));
    }
    for (const auto& field : db->fields) {
      if (field->kind != kSecondaryKeyField) continue;
      DatabaseRun& picked = runs[static_cast<size_t>(field->ref_db->position)];
      if (picked.keys == nullptr) picked.keys = key_store_of(*field->ref_db);
    }
  }
}

void make_key(Synthor& s, const DB_DEF& db, std::string& out) {
  const FIELD_DEF& key = *db.key_field;
  DatabaseRun& run = s.generate.databases[static_cast<size_t>(db.position)];
  if (key.counted) {
    counted_key(s, key, run, out);
  } else {
    random_key(s, key, *run.keys, out);
  }
}

void key_data(Synthor& s, DatabaseRun& run, std::string_view text) {
  if (run.keys == nullptr) return;
  key_data(s, run, text, run.keys->code(text));
}

void key_data(Synthor& s, DatabaseRun& run, std::string_view text, uint64_t code) {
  if (run.keys == nullptr) return;
  // A key entry is its text and the 8 bytes that mark its end.
  static const std::string kind = labelled_record("key_data", "DATA_DEF");
  const size_t bytes = text.size() + sizeof(uint64_t);
  if (allocation_refused(s, kind)) out_of_memory(s, kind, bytes);
  try {
    run.keys->add(text, code);
  } catch (const std::bad_alloc&) {
    out_of_memory(s, kind, bytes);
  }
}

bool key_exists(Synthor& s, const KeyStore& store, std::string_view text) {
  show_progress(s, false);
  return store.contains(text);
}

bool pick_key(Synthor& s, const DatabaseRun& run, uint32_t& entry) {
  uint32_t total = run.keys->size();
  if (total == 0) return false;
  entry = static_cast<uint32_t>(random_draw(s.settings)) % total;
  return true;
}

}  // namespace synthor
