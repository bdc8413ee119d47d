#include "generate/keys.h"

#include <charconv>
#include <cstring>
#include <new>

#include "core/context.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/records.h"
#include "core/status.h"
#include "datatypes/registry.h"
#include "generate/key_store.h"
#include "language/run_settings.h"
#include "schema/schema_state.h"

namespace synthor {
namespace {

constexpr int kMaxKeyAttempts = 32000;

// A counted key: the counter left-justified in the field's width, filled with blanks or cut
// on the right. A cut number is smaller than the last key's, which ends the run.
void counted_key(Synthor& s, FIELD_DEF& key, std::string& out) {
  char digits[16];
  size_t length =
      static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, key.key_counter).ptr - digits);
  size_t size = static_cast<size_t>(key.size);
  size_t kept = std::min(length, size);
  // The number the key text reads as: the counter, or the digits that the width keeps.
  uint64_t number = key.key_counter;
  for (size_t cut = kept; cut < length; ++cut) number /= 10;
  if (number <= key.last_key) {
    add_error(s, "Insufficient SIZE (%d) for KEY COUNT in KEY Field", key.size);
    add_error(s, "Value Reached: %s", comma_number(key.key_counter).c_str());
    add_error(s, "     Key Name: %s", key.name.c_str());
    end_run(s, kLevelRuntime);
  }
  out.resize(size);
  std::memcpy(out.data(), digits, kept);
  std::memset(out.data() + kept, ' ', size - kept);
  key.last_key = number;
  ++key.key_counter;
}

void random_key(Synthor& s, FIELD_DEF& key, std::string& out) {
  for (int attempts = 1;; ) {
    if (attempts > kMaxKeyAttempts) {
      add_error(s, "Exceeded UNIQUE KEY re-try count of %d", kMaxKeyAttempts);
      end_run(s, kLevelRuntime);
    }
    specification_value(s, key.data_spec, key.size, out);
    ++attempts;
    if (!key_exists(s, *key.keys, out)) return;
  }
}

}  // namespace

void prepare_key_stores(Synthor& s) {
  for (auto& db : s.schema.databases) {
    FIELD_DEF* key = db->key_field;
    if (key != nullptr && key->key_counter == 0 && key->keys == nullptr) {
      key->keys = std::make_unique<KeyStore>(true);
    }
    for (auto& field : db->fields) {
      FIELD_DEF* picked = field->kind == kSecondaryKeyField ? field->ref_key : nullptr;
      if (picked != nullptr && picked->keys == nullptr) {
        picked->keys = std::make_unique<KeyStore>(picked->key_counter == 0);
      }
    }
  }
}

void make_key(Synthor& s, DB_DEF& db, std::string& out) {
  FIELD_DEF& key = *db.key_field;
  if (key.key_counter != 0) {
    counted_key(s, key, out);
  } else {
    random_key(s, key, out);
  }
}

void key_data(Synthor& s, FIELD_DEF& key, std::string_view text) {
  if (key.keys == nullptr) return;
  // A key entry is its text and the 8 bytes that mark its end.
  static const std::string kind = labelled_record("key_data", "DATA_DEF");
  const size_t bytes = text.size() + sizeof(uint64_t);
  if (allocation_refused(s, kind)) out_of_memory(s, kind, bytes);
  try {
    key.keys->add(text);
  } catch (const std::bad_alloc&) {
    out_of_memory(s, kind, bytes);
  }
}

bool key_exists(Synthor& s, const KeyStore& store, std::string_view text) {
  show_progress(s, false);
  return store.contains(text);
}

bool pick_key(Synthor& s, FIELD_DEF& key, uint32_t& entry) {
  uint32_t total = key.keys->size();
  if (total == 0) return false;
  entry = static_cast<uint32_t>(random_draw(s.settings)) % total;
  return true;
}

}  // namespace synthor
