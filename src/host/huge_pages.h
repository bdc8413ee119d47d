#pragma once
// Large tables read at random (the index of a key store) cost a walk of the page tables at
// nearly every look-up once they outgrow the TLB; huge pages keep them in a few entries.
#include <cstddef>

namespace synthor {

// Asks the system to back the 2 MiB pages wholly inside the block with huge pages, where it
// can; nothing else changes, and a system without them is not asked.
void prefer_huge_pages(void* block, size_t bytes);

}  // namespace synthor
