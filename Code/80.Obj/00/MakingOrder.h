#pragma once

#include <cstdint>
#include <limits>

namespace tdl {

// The order in which scene objects are made: each new object takes the next number. Objects
// that tie in everything else are drawn in this order, so it must come out the same in every
// run of the same input and after a load or a rollback, which give each object the number it
// was saved with. Core thread only.
class MakingOrder {
public:
    // The largest number a loaded object keeps. Past it a saved number (which only an edited
    // file holds: a game making an object every nanosecond would take three centuries to
    // reach it) leaves the objects made after the load too little room before the numbers
    // wrap and put them under it.
    static constexpr std::uint64_t kLargestLoaded = std::numeric_limits<std::int64_t>::max();

    // The number of an object made now: greater than every number handed out or loaded.
    static std::uint64_t Next();
    // The number a loaded object keeps: its saved one, at most kLargestLoaded, which still
    // comes after every smaller one. The objects made after it come after it.
    static std::uint64_t Loaded(std::uint64_t made);
};

}  // namespace tdl
