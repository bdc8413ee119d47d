/*
 * Library calls behind the inline copies and fills, taken for counts above 32.
 */
#include "core/byte_copy.h"

namespace synthor {

void copy_long(char* to, const char* from, size_t count) { std::memcpy(to, from, count); }

void fill_long(char* to, char c, size_t count) { std::memset(to, c, count); }

}  // namespace synthor
