#pragma once
// Small pieces that every output writer shares.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/tracked_files.h"
#include "generate/output_buffer.h"
#include "schema/schema_state.h"

namespace synthor {

struct Synthor;

// No output file, or one whose stream is closed: a writer then writes nothing.
inline bool output_missing(const FILE_DEF* output) {
  return output == nullptr || output->stream == nullptr;
}

// The field text without white space at both ends, as the writers that trim write it.
inline std::string_view trimmed_field(std::string_view text) {
  auto is_white = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
  size_t start = 0;
  while (start < text.size() && is_white(text[start])) ++start;
  size_t end = text.size();
  // Counted keys and filled numbers end in runs of blanks: count them a word at a time (the
  // last character is the word's highest byte).
  while (end - start >= 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + end - 8, 8);
    uint64_t other = word ^ 0x2020202020202020ull;
    if (other != 0) {
      int blanks = std::endian::native == std::endian::little ? __builtin_clzll(other)
                                                               : __builtin_ctzll(other);
      end -= static_cast<size_t>(blanks) / 8;
      break;
    }
    end -= 8;
  }
  while (end > start && is_white(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// The database of an output file, for a writer that describes its fields; a file opened
// without one ends the run as an internal error of `writer` (level 3).
const DB_DEF& output_database(Synthor& s, const OutputBuffer& out, std::string_view writer);

}  // namespace synthor
