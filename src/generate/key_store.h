#pragma once
// The keys made for one KEY field, in the order they were made. The texts live in one arena;
// an open-addressing index makes the uniqueness test of random keys a hash look-up, and a
// pick by number is an index. Each slot of the index holds an entry number and part of its
// key's hash, so a look-up reads a key text only when the hashes agree. Memory: the key
// texts plus 8 bytes a key, and 16 to 32 bytes of index a key when it is indexed.
//
// The keys are kept as they were made, since that is what a foreign key carries into the
// files of other databases; uniqueness is a matter of the key as its own database's file
// shows it, so the index holds and compares that written form.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

// The form in which a file shows a key, which is what must be unique.
enum class KeyForm : uint8_t {
  kExact,    // every byte counts
  kTrimmed,  // without white space at either end, as the COMMA, CSV and SQL writers write it
  kFilled,   // filled with blanks to the field's width, as FIXEDLENGTH writes it: blanks at
             // the end count for nothing
};

class KeyStore {
 public:
  // An indexed store answers contains(); a store of counted keys needs no index.
  explicit KeyStore(bool indexed = true, KeyForm form = KeyForm::kExact);

  // Appends a copy of the key and returns its entry number (from 0).
  uint32_t add(std::string_view key);
  // Whether an entry holds a key of the same written form.
  bool contains(std::string_view key) const;
  // The text of an entry; valid until the next add.
  std::string_view key(uint32_t entry) const {
    uint64_t begin = entry == 0 ? 0 : ends_[entry - 1];
    return std::string_view(texts_.data() + begin, ends_[entry] - begin);
  }
  uint32_t size() const { return static_cast<uint32_t>(ends_.size()); }
  bool empty() const { return ends_.empty(); }
  // The key as the store's form writes it: what is unique, and what a shard takes.
  std::string_view written(std::string_view key) const;

 private:
  static uint64_t hash(std::string_view key);
  // Doubles the index and indexes the first `indexed` entries again.
  void grow_index(uint32_t indexed);
  void insert_index(uint32_t entry, uint64_t code);

  // A slot: the entry + 1 in the low half (0 for a free slot), the hash's high half above.
  static uint64_t slot_of(uint32_t entry, uint64_t code) {
    return (code & ~0xFFFFFFFFull) | (entry + 1ull);
  }

  bool indexed_;
  KeyForm form_;
  std::string texts_;               // every key, one after the other
  std::vector<uint64_t> ends_;      // where each key's text ends in texts_
  std::vector<uint64_t> slots_;
};

}  // namespace synthor
