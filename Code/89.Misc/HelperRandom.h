#pragma once

#include <cstddef>
#include <cstdint>

// NHelper random numbers for scripts and particles, repeatable once seeded.
namespace tdl::NHelper {

// A random integer between `a` and `b`, both included, the bounds in either order. The
// range is cut into 10000 even steps, so a range wider than that skips some values. The
// generator seeds itself from the system's random device on first use.
int getRandomInt(int a, int b);
// A random index from 0 to `last`, both included, for tdShuffle: drawn from a generator of
// its own, so that shuffling never changes the numbers getRandomInt gives. It too seeds
// itself from the system's random device on first use.
std::size_t getShuffleIndex(std::size_t last);
// Seeds every generator the engine draws from with `seed` (getRandomInt's, the shuffle's
// and the C library's, which Lua's math.random draws from), so that the numbers that
// follow repeat.
void seedRandomGenerators(std::uint32_t seed);

}  // namespace tdl::NHelper
