#pragma once
// The keys made for one KEY field, in the order they were made. The texts live in one arena;
// an open-addressing index of entry numbers makes the uniqueness test of random keys a hash
// look-up, and a pick by number is an index. Memory: the key texts plus about 16 bytes a key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

class KeyStore {
 public:
  // An indexed store answers contains(); a store of counted keys needs no index.
  explicit KeyStore(bool indexed = true);

  // Appends a copy of the key and returns its entry number (from 0).
  uint32_t add(std::string_view key);
  // Whether an entry holds exactly this text (trailing blanks count).
  bool contains(std::string_view key) const;
  // The text of an entry; valid until the next add.
  std::string_view key(uint32_t entry) const;
  uint32_t size() const { return static_cast<uint32_t>(ends_.size()); }
  bool empty() const { return ends_.empty(); }

 private:
  static uint64_t hash(std::string_view key);
  void grow_index();
  void insert_index(uint32_t entry, uint64_t code);

  bool indexed_;
  std::string texts_;               // every key, one after the other
  std::vector<uint64_t> ends_;      // where each key's text ends in texts_
  std::vector<uint32_t> slots_;     // entry + 1, or 0 for a free slot
};

}  // namespace synthor
