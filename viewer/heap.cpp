#include "viewer/heap.h"

#include <malloc.h>

namespace {

constexpr int TRIM_THRESHOLD = 256 << 20; // bytes free at the top before the heap shrinks
constexpr int MMAP_THRESHOLD = 32 << 20;  // the largest value the C library accepts

} // namespace

void keepFreedMemoryForReuse() {
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD);
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD);
}
