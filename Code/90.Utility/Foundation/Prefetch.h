#pragma once

#include <cstddef>
#include <cstdint>

namespace tdl {

// The size of a cache line on the machines the engine runs on.
inline constexpr std::size_t kCacheLineBytes = 64;

// Asks the memory for the cache lines holding the `bytes` bytes from `start`, for reading
// soon; the program goes on without waiting. Any address will do: a prefetch never faults.
// Addresses a line apart and the last byte reach every line between; for a size known when
// compiling, the loop unrolls into as many prefetches.
inline void PrefetchBytes(const void* start, std::size_t bytes) {
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    for (std::size_t offset = 0; offset < bytes; offset += kCacheLineBytes) {
        __builtin_prefetch(reinterpret_cast<const void*>(first + offset));
    }
    __builtin_prefetch(reinterpret_cast<const void*>(first + bytes - 1));
}

}  // namespace tdl
