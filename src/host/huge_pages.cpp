/*
 * Rounds a block inward to 2 MiB boundaries and passes that range to madvise.
 */
#include "host/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace synthor {

void prefer_huge_pages(void* block, size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  auto start = reinterpret_cast<uintptr_t>(block);
  // A block from 1 MiB to 5 MiB gives 2 MiB to 4 MiB.
  uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace synthor
