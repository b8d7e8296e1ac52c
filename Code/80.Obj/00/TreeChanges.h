#pragma once

#include <cstdint>

namespace tdl {

// Counts the changes that alter what a walk of the scene tree finds below an object: a
// child list edited, a run state written. A walk that saw the count unchanged knows that
// nothing of the kind happened meanwhile. Core thread only.
class TreeChanges {
public:
    static void Count() { ++_count; }
    static std::uint64_t Now() { return _count; }

private:
    static inline std::uint64_t _count = 0;
};

}  // namespace tdl
