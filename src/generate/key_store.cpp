#include "generate/key_store.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/byte_copy.h"
#include "host/huge_pages.h"

namespace synthor {
namespace {

constexpr size_t kSlots = 12;       // slots a bucket
constexpr size_t kFirstBuckets = 2;
constexpr uint32_t kSlotBits = (1u << kSlots) - 1;  // the slots among a bucket's 16 tags

// A full slot's tag: never 0, the tag of a free slot. A slot that holds a short written form
// itself has the top bit, the form's length and four bits of its code; any other slot holds
// an entry, and seven bits of the code, which the bucket's number does not use.
constexpr uint8_t kHeldTag = 0x80;
uint8_t tag_of(uint64_t code, std::string_view form) {
  if (form.size() <= KeyStore::kMostHeld) {
    return static_cast<uint8_t>(kHeldTag | form.size() << 4 | (code >> 60));
  }
  auto tag = static_cast<uint8_t>(code >> 57);
  return static_cast<uint8_t>(tag + (tag == 0));
}

// What the slot of a short form holds: its characters, the rest 0 (the tag has the length).
uint32_t held_form(std::string_view form) {
  uint32_t held = 0;
  for (size_t i = 0; i < form.size(); ++i) {
    held |= static_cast<uint32_t>(static_cast<unsigned char>(form[i])) << (8 * i);
  }
  return held;
}

// The slots of a bucket that hold `tag` (for tag 0: the free ones), bit i for slot i.
struct Slots {
  uint32_t mask;
  bool any() const { return mask != 0; }
  // The first slot of the set, which it then drops.
  size_t take() {
    size_t slot = static_cast<size_t>(std::countr_zero(mask));
    mask &= mask - 1;
    return slot;
  }
};

#if defined(__SSE2__)
// The sixteen tags at once: one compare and the mask of its bytes.
Slots holding(const uint8_t* tags, uint8_t tag) {
  __m128i all = _mm_load_si128(reinterpret_cast<const __m128i*>(tags));
  __m128i same = _mm_cmpeq_epi8(all, _mm_set1_epi8(static_cast<char>(tag)));
  return {static_cast<uint32_t>(_mm_movemask_epi8(same)) & kSlotBits};
}
#else
Slots holding(const uint8_t* tags, uint8_t tag) {
  uint32_t mask = 0;
  for (size_t i = 0; i < kSlots; ++i) mask |= static_cast<uint32_t>(tags[i] == tag) << i;
  return {mask};
}
#endif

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

KeyStore::KeyStore(bool indexed, KeyForm form, uint32_t most)
    : indexed_(indexed), form_(form), width_(0) {
  if (most > 0 && most <= kShortKey) {
    slot_ = most + 1;
    width_ = -1;
    set_keys_a_block(slot_);
  }
  if (indexed_) build_index(kFirstBuckets);
}

void KeyStore::set_keys_a_block(size_t size) {
  per_block_shift_ = 0;
  while (per_block_shift_ < kOffsetBits && (size_t{2} << per_block_shift_) * size <= kBlockSize) {
    ++per_block_shift_;
  }
  per_block_mask_ = (1u << per_block_shift_) - 1;
}

void KeyStore::expect(uint64_t keys) {
  if (!indexed_) return;
  expected_ = static_cast<size_t>(keys);
  size_t buckets = bucket_mask_ + 1;
  while (buckets < (size_t{1} << 30) && keys * 8 > buckets * kSlots * 7) buckets *= 2;
  if (buckets > bucket_mask_ + 1) build_index(buckets);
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

void KeyStore::new_block(size_t size) {
  auto block = std::make_unique_for_overwrite<char[]>(size + kReadSlack);
  std::memset(block.get() + size, 0, kReadSlack);
  blocks_.push_back(std::move(block));
}

char* KeyStore::text_room(size_t length) {
  if (blocks_.empty() || block_used_ + length > block_capacity_) {
    new_block(kBlockSize);
    block_used_ = 0;
    block_capacity_ = kBlockSize;
  }
  char* room = blocks_.back().get() + block_used_;
  block_used_ += length;
  return room;
}

void KeyStore::give_places() {
  // Room for the keys expected, so that the places are not copied as they grow.
  places_.reserve(std::max<size_t>(static_cast<size_t>(count_) + 1, expected_));
  for (uint32_t entry = 0; entry < count_; ++entry) {
    std::string_view text = key(entry);
    uint64_t block = entry >> per_block_shift_;
    auto offset = static_cast<uint64_t>(text.data() - blocks_[block].get());
    places_.push_back((block << kBlockShift) | (offset << kLengthBits) | text.size());
  }
  slot_ = 0;
  width_ = -1;
}

uint32_t KeyStore::add(std::string_view key_text, uint64_t key_code) {
  uint32_t entry = count_;
  if (entry == 0 && slot_ == 0) {
    // The first key sets the width, and how many keys of it fill a block.
    width_ = static_cast<int32_t>(key_text.size());
    set_keys_a_block(key_text.size());
  }
  if (indexed_ && (static_cast<size_t>(entry) + 1) * 8 > (bucket_mask_ + 1) * kSlots * 7) {
    // At most seven slots in eight in use keeps probe runs short.
    build_index((bucket_mask_ + 1) * 2);
  }
  // A key longer than `most`, or one of another width, goes by its place.
  if (slot_ != 0 && key_text.size() >= slot_) give_places();
  if (width_ >= 0 && key_text.size() != static_cast<size_t>(width_)) give_places();
  if (slot_ != 0 || width_ >= 0) {
    size_t size = slot_ != 0 ? slot_ : key_text.size();
    if ((entry & per_block_mask_) == 0) {
      new_block(size << per_block_shift_);
      block_used_ = 0;
      block_capacity_ = size << per_block_shift_;
    }
    char* at = blocks_.back().get() + block_used_;
    if (slot_ != 0) *at++ = static_cast<char>(key_text.size());
    copy_bytes(at, key_text.data(), key_text.size());
    block_used_ += size;
  } else {
    char* room = text_room(key_text.size());
    copy_bytes(room, key_text.data(), key_text.size());
    uint64_t block = blocks_.size() - 1;
    uint64_t offset = static_cast<uint64_t>(room - blocks_.back().get());
    places_.push_back((block << kBlockShift) | (offset << kLengthBits) | key_text.size());
  }
  ++count_;
  if (indexed_) insert_index(entry, key_code, written(key_text));
  return entry;
}

void KeyStore::build_index(size_t buckets) {
  // The old index goes first, so the two are never held at once; the keys are indexed again
  // in the order they were made, reading their texts one after the other.
  buckets_.reset();
  buckets_ = std::make_unique_for_overwrite<Bucket[]>(buckets);
  prefer_huge_pages(buckets_.get(), buckets * sizeof(Bucket));
  for (size_t i = 0; i < buckets; ++i) {
    std::memset(buckets_[i].tags, 0, kSlots);
    std::memset(buckets_[i].tags + kSlots, 0, sizeof buckets_[i].tags - kSlots);
  }
  bucket_mask_ = buckets - 1;
  // The index is made again before the entries reach 10.5 a bucket, so they need at most four
  // bits more than the bucket's number; the bits above them hold more of the code.
  int entry_bits = std::min(32, static_cast<int>(std::bit_width(buckets - 1)) + 4);
  entry_mask_ = entry_bits == 32 ? ~uint32_t{0} : (uint32_t{1} << entry_bits) - 1;
  for (uint32_t entry = 0; entry < count_; ++entry) {
    std::string_view form = written(key(entry));
    insert_index(entry, hash(form), form);
  }
}

uint32_t KeyStore::slot_word(std::string_view form, uint64_t code, uint32_t entry) const {
  return form.size() <= kMostHeld ? held_form(form) : entry | code_bits(code);
}

void KeyStore::insert_index(uint32_t entry, uint64_t code, std::string_view form) {
  uint32_t held = slot_word(form, code, entry);
  uint8_t tag = tag_of(code, form);
  size_t at = (code >> 7) & bucket_mask_;
  for (size_t step = 1;; ++step) {
    Bucket& bucket = buckets_[at];
    Slots open = holding(bucket.tags, 0);
    if (open.any()) {
      size_t slot = open.take();
      bucket.tags[slot] = tag;
      bucket.entries[slot] = held;
      return;
    }
    at = (at + step) & bucket_mask_;
  }
}

bool KeyStore::contains_form(std::string_view form, uint64_t code) const {
  if (!indexed_) {
    for (uint32_t entry = 0; entry < count_; ++entry) {
      if (written(key(entry)) == form) return true;
    }
    return false;
  }
  uint8_t tag = tag_of(code, form);
  size_t at = (code >> 7) & bucket_mask_;
  // A short form is held in its slot, and its tag has the length; a longer form's text is read
  // only where the code's bits beside the entry agree too.
  bool short_form = form.size() <= kMostHeld;
  uint32_t held = slot_word(form, code, 0);
  for (size_t step = 1;; ++step) {
    const Bucket& bucket = buckets_[at];
    for (Slots same = holding(bucket.tags, tag); same.any();) {
      uint32_t slot = bucket.entries[same.take()];
      if (short_form) {
        if (slot == held) return true;
      } else if ((slot & ~entry_mask_) == held && written(key(slot & entry_mask_)) == form) {
        return true;
      }
    }
    if (holding(bucket.tags, 0).any()) return false;
    at = (at + step) & bucket_mask_;
  }
}

}  // namespace synthor
