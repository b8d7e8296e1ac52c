#pragma once

#include <atomic>
#include <cstdint>

namespace tdl {

// A count that moves on whenever an entry a cached look-up may point at goes away, or a
// name may come to mean another entry: a table erased from, cleared, assigned over, moved
// from, swapped or destroyed. A cache keeps the count of the moment it looked something up
// and uses what it found only while the count is still the same, so no path that could
// leave it stale needs to know about the cache. Tables bump it; caches only read it.
//
// Atomic, though the tables it guards live on the core thread: a copy destroyed on a
// worker bumps it too, and such a bump must not race with the core's reads.
class LookupGeneration {
public:
    static std::uint64_t Current() { return _count.load(std::memory_order_relaxed); }
    static void Bump() { _count.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<std::uint64_t> _count{0};
};

}  // namespace tdl
