#include "generate/key_store.h"

#include <bit>
#include <cstring>

namespace synthor {
namespace {

constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr size_t kGroup = 8;      // slots a probe reads at once
constexpr size_t kFirstSlots = 16;

uint64_t load_word(const void* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;  // slot i of the group is byte i, from the low end
}

// The high bit of each byte of the group's word that equals `tag`, exactly.
uint64_t matching(uint64_t word, uint8_t tag) {
  uint64_t x = word ^ (kLowBits * tag);
  return ~(((x & ~kHighBits) + ~kHighBits) | x | ~kHighBits);
}

// The high bit of each free slot (a full slot's tag has its high bit set).
uint64_t free_slots(uint64_t word) { return ~word & kHighBits; }

size_t slot_in_group(uint64_t bits) { return static_cast<size_t>(std::countr_zero(bits)) / 8; }

uint64_t mix(uint64_t a, uint64_t b) {
  unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

uint64_t load8(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

uint32_t load4(const char* at) {
  uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

}  // namespace

KeyStore::KeyStore(bool indexed, KeyForm form) : indexed_(indexed), form_(form), width_(0) {
  if (indexed_) build_index(kFirstSlots);
}

void KeyStore::expect(uint64_t keys) {
  if (!indexed_) return;
  size_t slots = (group_mask_ + 1) * kGroup;
  while (slots < (uint64_t{1} << 32) && keys * 8 > slots * 7) slots *= 2;
  if (slots > (group_mask_ + 1) * kGroup) build_index(slots);
}

// A multiply-and-fold hash of the key's words; the keys are short, so it reads them in at
// most two loads up to 16 characters.
uint64_t KeyStore::hash(std::string_view key) {
  constexpr uint64_t kSeed = 0xa0761d6478bd642full;
  constexpr uint64_t kOther = 0xe7037ed1a0b428dbull;
  const char* p = key.data();
  size_t n = key.size();
  uint64_t code = kSeed ^ n;
  while (n > 16) {
    code = mix(load8(p) ^ kOther, load8(p + 8) ^ code);
    p += 16;
    n -= 16;
  }
  uint64_t a = 0;
  uint64_t b = 0;
  if (n >= 8) {
    a = load8(p);
    b = load8(p + n - 8);
  } else if (n >= 4) {
    a = load4(p);
    b = load4(p + n - 4);
  } else if (n > 0) {
    a = (static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
        (static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
        static_cast<unsigned char>(p[n - 1]);
  }
  return mix(a ^ kOther, b ^ code) ^ code;
}

char* KeyStore::text_room(size_t length) {
  if (blocks_.empty() || block_used_ + length > block_capacity_) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    block_used_ = 0;
    block_capacity_ = kBlockSize;
  }
  char* room = blocks_.back().get() + block_used_;
  block_used_ += length;
  return room;
}

void KeyStore::give_places() {
  places_.reserve(static_cast<size_t>(count_) + 1);
  const auto width = static_cast<uint64_t>(width_);
  for (uint32_t entry = 0; entry < count_; ++entry) {
    uint64_t block = entry >> per_block_shift_;
    uint64_t offset = (entry & per_block_mask_) * width;
    places_.push_back((block << kBlockShift) | (offset << kLengthBits) | width);
  }
  width_ = -1;
}

uint32_t KeyStore::add(std::string_view key_text) {
  uint32_t entry = count_;
  if (entry == 0) {
    // The first key sets the width, and how many keys of it fill a block.
    width_ = static_cast<int32_t>(key_text.size());
    per_block_shift_ = 0;
    while (per_block_shift_ < kOffsetBits &&
           (size_t{2} << per_block_shift_) * key_text.size() <= kBlockSize) {
      ++per_block_shift_;
    }
    per_block_mask_ = (1u << per_block_shift_) - 1;
  }
  if (indexed_ && (static_cast<size_t>(entry) + 1) * 8 > (group_mask_ + 1) * kGroup * 7) {
    // At most seven slots in eight in use keeps probe runs short.
    build_index((group_mask_ + 1) * kGroup * 2);
  }
  if (width_ >= 0 && key_text.size() != static_cast<size_t>(width_)) give_places();
  if (width_ >= 0) {
    if ((entry & per_block_mask_) == 0) {
      size_t size = (size_t{1} << per_block_shift_) * key_text.size();
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(size == 0 ? 1 : size));
      block_used_ = 0;
      block_capacity_ = size;
    }
    std::memcpy(blocks_.back().get() + block_used_, key_text.data(), key_text.size());
    block_used_ += key_text.size();
  } else {
    char* room = text_room(key_text.size());
    std::memcpy(room, key_text.data(), key_text.size());
    uint64_t block = blocks_.size() - 1;
    uint64_t offset = static_cast<uint64_t>(room - blocks_.back().get());
    places_.push_back((block << kBlockShift) | (offset << kLengthBits) | key_text.size());
  }
  ++count_;
  if (indexed_) insert_index(entry, hash(written(key_text)));
  return entry;
}

void KeyStore::build_index(size_t slots) {
  // The old index goes first, so the two are never held at once; the keys are indexed again
  // in the order they were made, reading their texts one after the other.
  tags_.reset();
  entries_.reset();
  tags_ = std::make_unique<uint8_t[]>(slots);
  entries_ = std::make_unique_for_overwrite<uint32_t[]>(slots);
  group_mask_ = slots / kGroup - 1;
  for (uint32_t entry = 0; entry < count_; ++entry) {
    insert_index(entry, hash(written(key(entry))));
  }
}

void KeyStore::insert_index(uint32_t entry, uint64_t code) {
  size_t group = (code >> 7) & group_mask_;
  for (size_t step = 1;; ++step) {
    uint64_t open = free_slots(load_word(tags_.get() + group * kGroup));
    if (open != 0) {
      size_t slot = group * kGroup + slot_in_group(open);
      tags_[slot] = static_cast<uint8_t>(0x80 | (code & 0x7F));
      entries_[slot] = entry;
      return;
    }
    group = (group + step) & group_mask_;
  }
}

bool KeyStore::contains(std::string_view key_text) const {
  std::string_view form = written(key_text);
  if (!indexed_) {
    for (uint32_t entry = 0; entry < count_; ++entry) {
      if (written(key(entry)) == form) return true;
    }
    return false;
  }
  uint64_t code = hash(form);
  auto tag = static_cast<uint8_t>(0x80 | (code & 0x7F));
  size_t group = (code >> 7) & group_mask_;
  for (size_t step = 1;; ++step) {
    uint64_t word = load_word(tags_.get() + group * kGroup);
    for (uint64_t same = matching(word, tag); same != 0; same &= same - 1) {
      uint32_t entry = entries_[group * kGroup + slot_in_group(same)];
      if (written(key(entry)) == form) return true;
    }
    if (free_slots(word) != 0) return false;
    group = (group + step) & group_mask_;
  }
}

}  // namespace synthor
