// The heap settings: memory a frame frees stays with the program, and a bitmap-sized buffer
// comes from the heap rather than from a mapping of its own.

#include "viewer/heap.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A sanitizer brings an allocator of its own, which these settings do not reach.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool OWN_ALLOCATOR = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
constexpr bool OWN_ALLOCATOR = true;
#else
constexpr bool OWN_ALLOCATOR = false;
#endif
#else
constexpr bool OWN_ALLOCATOR = false;
#endif

constexpr std::size_t BLOCK = 64 << 10; // the size of one bin block of the software renderer
constexpr std::size_t BLOCKS = 640;     // 40 MiB, one busy frame's worth
constexpr std::size_t BITMAP = 3 << 20; // the largest texture file

TEST(HeapTest, ABitmapSizedBufferComesFromTheHeap) {
    if (OWN_ALLOCATOR) GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
    keepFreedMemoryForReuse();
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* p = std::malloc(BITMAP);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, BITMAP);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
    std::free(p);
}

TEST(HeapTest, AFramesWorthOfFreedBlocksStaysOnTheHeap) {
    if (OWN_ALLOCATOR) GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
    keepFreedMemoryForReuse();
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < BLOCKS; ++i) {
        void* p = std::malloc(BLOCK);
        ASSERT_NE(p, nullptr);
        std::memset(p, 1, BLOCK);
        blocks.push_back(p);
    }
    const std::size_t held = mallinfo2().arena;
    for (void* p : blocks) std::free(p);
    // Given back to the system, the heap would shrink by most of the blocks.
    EXPECT_GE(mallinfo2().arena + BLOCK, held);
}

} // namespace
