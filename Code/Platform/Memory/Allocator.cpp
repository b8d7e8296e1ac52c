#include "Platform/Memory/Allocator.h"

#include <malloc.h>

namespace tdl::platform {

void RetainFreedMemory() {
    // Buffers up to 32 MB come from the heap and stay there; the heap is trimmed only once
    // 256 MB lie free at its top.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

}  // namespace tdl::platform
