#pragma once
// The keys made for one KEY field, in the order they were made. The texts live in blocks of
// 1 MiB that never move, so a key's view stays valid for the whole run; while every key has
// the same length (the usual case) a key is found from its number alone, and so are short keys
// of any length, each in a slot of a length byte and room for the longest; longer keys whose
// lengths differ are found through a word of place and length a key. An open-addressing
// index of tag bytes and entry numbers, twelve slots to a cache line, makes the uniqueness
// test of random keys a hash look-up that reads one line, and a key text only when a tag and
// the bits of the code held beside the entry agree; a key whose written form has at most four
// characters is held in its slot itself, so that the short keys, which come again most
// often, are told apart without reading a text.
// The buckets ask for huge pages, so a large index costs no walk of the page tables.
// Memory: the key texts (short keys: the slot), 8 bytes a key when longer keys' lengths
// differ, and 6 to 12 bytes of index a key when it is indexed.
//
// The keys are kept as they were made, since that is what a foreign key carries into the
// files of other databases; uniqueness is a matter of the key as its own database's file
// shows it, so the index holds and compares that written form.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/format.h"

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
  // An indexed store answers contains() by its index; a store of counted keys needs none.
  // `most`, when known, is the longest key that will come; when it is at most kShortKey, every
  // key goes in a slot of a length byte and `most` characters (a longer key after all gives
  // every key its place).
  explicit KeyStore(bool indexed = true, KeyForm form = KeyForm::kExact, uint32_t most = 0);
  static constexpr uint32_t kShortKey = 15;
  // A written form of at most this many characters is held in the index itself.
  static constexpr size_t kMostHeld = 4;

  // Appends a copy of the key and returns its entry number (from 0).
  uint32_t add(std::string_view key) { return add(key, indexed_ ? code(key) : 0); }
  // The same with the key's code (see code()), for a caller that tested the key already.
  uint32_t add(std::string_view key, uint64_t key_code);
  // Whether an entry holds a key of the same written form.
  bool contains(std::string_view key) const {
    std::string_view form = written(key);
    return contains_form(form, indexed_ ? hash(form) : 0);
  }
  // The same for a key's written form (see written()) and its code (form_code()).
  bool contains_form(std::string_view form, uint64_t key_code) const;
  // The hash of a key's written form, which the index files it under.
  uint64_t code(std::string_view key) const { return hash(written(key)); }
  static uint64_t form_code(std::string_view form) { return hash(form); }
  // Asks for the index bucket that a test of this code reads first, ahead of the test.
  void prefetch(uint64_t key_code) const {
    if (indexed_) __builtin_prefetch(&buckets_[(key_code >> 7) & bucket_mask_]);
  }
  // The text of an entry, valid as long as the store.
  std::string_view key(uint32_t entry) const {
    if (slot_ != 0) {
      const char* at = blocks_[entry >> per_block_shift_].get() +
                       static_cast<size_t>(entry & per_block_mask_) * slot_;
      return {at + 1, static_cast<unsigned char>(at[0])};
    }
    if (width_ >= 0) {
      return {blocks_[entry >> per_block_shift_].get() +
                  static_cast<size_t>(entry & per_block_mask_) * static_cast<size_t>(width_),
              static_cast<size_t>(width_)};
    }
    uint64_t place = places_[entry];
    return {blocks_[place >> kBlockShift].get() + ((place >> kLengthBits) & kOffsetMask),
            static_cast<size_t>(place & kLengthMask)};
  }
  uint32_t size() const { return count_; }
  // The bytes after a key's text that may be read with it (a copy by whole words).
  static constexpr size_t kReadSlack = 32;
  bool empty() const { return count_ == 0; }
  // The key as the store's form writes it: what is unique.
  std::string_view written(std::string_view key) const {
    switch (form_) {
      case KeyForm::kTrimmed:
        return trim_view(key);
      case KeyForm::kFilled:
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        return key;
      default:
        return key;
    }
  }
  // Makes the index big enough for `keys` keys at once, so that it is not built again on the
  // way; a store that has them already, or no index, is left as it is.
  void expect(uint64_t keys);

 private:
  // A place: block number, offset in the block and length, in one word.
  static constexpr int kLengthBits = 10;  // a key is at most 512 characters
  static constexpr int kOffsetBits = 20;
  static constexpr int kBlockShift = kLengthBits + kOffsetBits;
  static constexpr uint64_t kLengthMask = (1u << kLengthBits) - 1;
  static constexpr uint64_t kOffsetMask = (1u << kOffsetBits) - 1;
  static constexpr size_t kBlockSize = size_t{1} << kOffsetBits;

  static uint64_t hash(std::string_view key);
  // A block for `size` characters of texts, and kReadSlack more.
  void new_block(size_t size);
  // Room for `length` more characters at the end of the texts.
  char* text_room(size_t length);
  // Stops keeping the keys in slots or at one width: every key so far gets its place.
  void give_places();
  // Makes an index of `buckets` buckets and indexes every key in it.
  void build_index(size_t buckets);
  // Files a key under its code: the entry, or a written form of at most four characters.
  void insert_index(uint32_t entry, uint64_t code, std::string_view form);
  // The bits of a code that an entry's slot holds above the entry: bits that neither the
  // bucket's number nor the tag uses (27 of them in the smallest index, 9 at 4 M keys), so that
  // a tag that agrees by chance seldom has a text read.
  uint32_t code_bits(uint64_t code) const {
    return static_cast<uint32_t>(code >> 25) & ~entry_mask_;
  }
  // What a key's slot holds: a written form of at most four characters itself, else the
  // entry with the bits of the code above it; insert and look-up agree through it.
  uint32_t slot_word(std::string_view form, uint64_t code, uint32_t entry) const;
  // Sets how many keys of `size` characters a block holds.
  void set_keys_a_block(size_t size);

  bool indexed_;
  KeyForm form_;
  uint32_t count_ = 0;
  // The texts: in slots or at one width, 2^per_block_shift_ keys a block; otherwise packed
  // with places_.
  size_t slot_ = 0;     // the slot of a short key, or 0 when keys have no slot
  int32_t width_ = -1;  // the length of every key while they agree; -1 once they differ
  int per_block_shift_ = 0;
  uint32_t per_block_mask_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t block_used_ = 0;      // characters used in the last block
  size_t block_capacity_ = 0;  // its size
  std::vector<uint64_t> places_;
  size_t expected_ = 0;  // the keys that expect() said would come
  // The index: buckets of one cache line, each with twelve slots: a tag a slot (0 for a free
  // slot, else a byte of the hash that is never 0) and the entry of each full slot, so a probe
  // and the insert after it read one line. Buckets are probed in a triangular sequence.
  struct alignas(64) Bucket {
    uint8_t tags[16];  // the last four are not slots: a probe leaves them out
    uint32_t entries[12];
  };
  std::unique_ptr<Bucket[]> buckets_;
  size_t bucket_mask_ = 0;
  uint32_t entry_mask_ = 0;  // the bits of a slot that hold its entry
};

}  // namespace synthor
