#pragma once
// The keys of the records: counted or random unique keys made by a database's KEY field, the
// store that keeps every key made, and the pick of a stored key for a secondary foreign key.
#include <cstdint>
#include <string>
#include <string_view>

namespace synthor {

struct Synthor;
struct DB_DEF;
struct FIELD_DEF;
struct DatabaseRun;
class KeyStore;

inline constexpr int kMaxKeyAttempts = 32000;

// The reports that end the run when a counted key no longer fits its field (`counter` is the
// number that did not fit) and when a random key stays taken after 32000 attempts (level 2).
[[noreturn]] void counted_key_overflow(Synthor& s, const FIELD_DEF& key, uint32_t counter);
[[noreturn]] void key_attempts_exhausted(Synthor& s);

// Gives an empty key store to every database whose keys must be kept: random keys (indexed,
// to keep them unique) and keys that an SF-KEY picks from.
void prepare_key_stores(Synthor& s);
// Makes the key of the database's next record into `out`. A counted key that no longer fits
// the field, or a random key that stays taken after 32000 attempts, ends the run (level 2).
void make_key(Synthor& s, const DB_DEF& db, std::string& out);
// Appends a key to the database's store, if it keeps one.
void key_data(Synthor& s, DatabaseRun& run, std::string_view text);
// The same for a key whose code (KeyStore::code) its maker has already.
void key_data(Synthor& s, DatabaseRun& run, std::string_view text, uint64_t code);
// Whether the store holds a key that its database's file would show as this one; a step of
// the spinner.
bool key_exists(Synthor& s, const KeyStore& store, std::string_view text);
// Picks an entry of the database's store with one draw; false, without a draw, while the
// store is empty.
bool pick_key(Synthor& s, const DatabaseRun& run, uint32_t& entry);

}  // namespace synthor
