#pragma once

#include <cstdint>

namespace tdl {

// The order in which scene objects are made: each new object takes the next number. Objects
// that tie in everything else are drawn in this order, so it must come out the same in every
// run of the same input and after a load or a rollback, which give each object the number it
// was saved with. Core thread only.
class MakingOrder {
public:
    // The number of an object made now: greater than every number handed out or loaded.
    static std::uint64_t Next();
    // A loaded object keeps its saved number: the objects made after it come after it.
    static void Loaded(std::uint64_t made);
};

}  // namespace tdl
