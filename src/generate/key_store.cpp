#include "generate/key_store.h"

#include "core/format.h"

namespace synthor {

KeyStore::KeyStore(bool indexed, KeyForm form) : indexed_(indexed), form_(form) {
  if (indexed_) slots_.assign(16, 0);
}

std::string_view KeyStore::written(std::string_view key) const {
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

uint64_t KeyStore::hash(std::string_view key) {
  // FNV-1a, then a final mix so that the low bits that pick a slot depend on every byte.
  uint64_t code = 1469598103934665603ull;
  for (unsigned char c : key) code = (code ^ c) * 1099511628211ull;
  code ^= code >> 29;
  code *= 0xbf58476d1ce4e5b9ull;
  code ^= code >> 32;
  return code;
}

void KeyStore::insert_index(uint32_t entry, uint64_t code) {
  size_t mask = slots_.size() - 1;
  size_t slot = code & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = slot_of(entry, code);
}

void KeyStore::grow_index(uint32_t indexed) {
  // The keys are indexed again in the order they were made, so their texts are read one
  // after the other instead of in the scattered order of the old slots.
  size_t doubled = slots_.size() * 2;
  slots_.assign(doubled, 0);
  for (uint32_t entry = 0; entry < indexed; ++entry) {
    insert_index(entry, hash(written(key(entry))));
  }
}

uint32_t KeyStore::add(std::string_view key_text) {
  uint32_t entry = size();
  texts_.append(key_text);
  ends_.push_back(texts_.size());
  if (indexed_) {
    // At most half the slots in use keeps probe runs short.
    if ((static_cast<size_t>(entry) + 1) * 2 > slots_.size()) grow_index(entry);
    insert_index(entry, hash(written(key_text)));
  }
  return entry;
}

bool KeyStore::contains(std::string_view key_text) const {
  std::string_view form = written(key_text);
  if (!indexed_) {
    for (uint32_t entry = 0; entry < size(); ++entry) {
      if (written(key(entry)) == form) return true;
    }
    return false;
  }
  uint64_t code = hash(form);
  uint64_t high = code & ~0xFFFFFFFFull;
  size_t mask = slots_.size() - 1;
  for (size_t slot = code & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    uint64_t stored = slots_[slot];
    if ((stored & ~0xFFFFFFFFull) == high &&
        written(key(static_cast<uint32_t>(stored) - 1)) == form) {
      return true;
    }
  }
  return false;
}

}  // namespace synthor
