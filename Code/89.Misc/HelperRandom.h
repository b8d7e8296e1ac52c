#pragma once

#include <cstdint>

// NHelper random numbers for scripts, repeatable once seeded.
namespace tdl::NHelper {

// A random integer between `a` and `b`, both included, the bounds in either order. The
// range is cut into 10000 even steps, so a range wider than that skips some values. The
// generator seeds itself from the system's random device on first use.
int getRandomInt(int a, int b);
// Seeds the generator with a fixed value, so that the numbers that follow repeat.
void seedRandomGenerator(std::uint32_t seed);

}  // namespace tdl::NHelper
