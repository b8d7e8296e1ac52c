#include "Platform/Memory/Allocator.h"

#include <malloc.h>

namespace tdl::platform {

namespace {

// Two rather than one, so the main thread seldom waits for the lock of a heap another
// thread is using.
constexpr int kSharedHeaps = 2;
// glibc's own starting limit.
constexpr int kLargeBlockBytes = 128 * 1024;

}  // namespace

void RetainFreedMemory() {
    // Buffers up to 32 MB come from the heap and stay there; the heap is trimmed only once
    // 256 MB lie free at its top.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

void ShareHeapsAcrossThreads() { mallopt(M_ARENA_MAX, kSharedHeaps); }

void MapLargeBlocksApart() { mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes); }

}  // namespace tdl::platform
