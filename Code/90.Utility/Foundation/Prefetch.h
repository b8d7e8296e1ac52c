#pragma once

#include <cstddef>
#include <cstdint>

namespace tdl {

// The size of a cache line on the machines the engine runs on.
inline constexpr std::size_t kCacheLineBytes = 64;

// Asks the memory for the cache lines holding the `bytes` bytes from `start`, for reading
// soon; the program goes on without waiting. Any address will do: a prefetch never faults.
inline void PrefetchBytes(const void* start, std::size_t bytes) {
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    for (std::uintptr_t line = from & ~(kCacheLineBytes - 1); line < from + bytes; line += kCacheLineBytes) {
        __builtin_prefetch(reinterpret_cast<const void*>(line));
    }
}

}  // namespace tdl
