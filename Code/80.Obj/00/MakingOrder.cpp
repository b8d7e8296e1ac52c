/*
 * Hands out rising numbers from one counter in the process state, which loading can only push
 * forward.
 */
#include "80.Obj/00/MakingOrder.h"

#include <algorithm>

#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

struct NextNumber {
    std::uint64_t value = 0;
};

}  // namespace

std::uint64_t MakingOrder::Next() { return platform::ProcessState::Get<NextNumber>().value++; }

std::uint64_t MakingOrder::Loaded(std::uint64_t made) {
    const std::uint64_t kept = std::min(made, kLargestLoaded);
    std::uint64_t& next = platform::ProcessState::Get<NextNumber>().value;
    // With the counter at 5, loading 9 makes it 10, while loading 3 leaves it at 5.
    next = std::max(next, kept + 1);
    return kept;
}

}  // namespace tdl
