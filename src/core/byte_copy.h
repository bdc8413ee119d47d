#pragma once
// Copies, fills and comparisons of the few bytes a field holds. For a length it knows to be
// small the compiler inlines string instructions (rep movs, rep stos) whose start-up costs
// more than the copy; a few overlapping word moves do it in a handful of instructions.
#include <cstdint>
#include <cstring>

namespace synthor {

// Out of line, so that the compiler calls the library for them.
void copy_long(char* to, const char* from, size_t count);
void fill_long(char* to, char c, size_t count);

inline void copy_bytes(char* to, const char* from, size_t count) {
  if (count >= 16) {
    if (count > 32) return copy_long(to, from, count);
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

inline void fill_bytes(char* to, char c, size_t count) {
  if (count > 32) return fill_long(to, c, count);
  uint64_t word = 0x0101010101010101ull * static_cast<unsigned char>(c);
  if (count >= 8) {
    for (size_t at = 0; at + 8 < count; at += 8) std::memcpy(to + at, &word, 8);
    std::memcpy(to + count - 8, &word, 8);
  } else if (count >= 4) {
    std::memcpy(to, &word, 4);
    std::memcpy(to + count - 4, &word, 4);
  } else if (count > 0) {
    to[0] = c;
    to[count / 2] = c;
    to[count - 1] = c;
  }
}

// Whether the first and the last word of two runs of `count` bytes (a word to two words
// long) are the same.
template <typename Word>
inline bool same_end_words(const char* a, const char* b, size_t count) {
  Word a0, a1, b0, b1;
  std::memcpy(&a0, a, sizeof(Word));
  std::memcpy(&b0, b, sizeof(Word));
  std::memcpy(&a1, a + count - sizeof(Word), sizeof(Word));
  std::memcpy(&b1, b + count - sizeof(Word), sizeof(Word));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Whether two runs of `count` bytes are the same. The library's compare is a call that costs
// more than the few words it reads here.
inline bool same_bytes(const char* a, const char* b, size_t count) {
  if (count > 16) return std::memcmp(a, b, count) == 0;
  if (count >= 8) return same_end_words<uint64_t>(a, b, count);
  if (count >= 4) return same_end_words<uint32_t>(a, b, count);
  return count == 0 ||
         (a[0] == b[0] && a[count / 2] == b[count / 2] && a[count - 1] == b[count - 1]);
}

}  // namespace synthor
