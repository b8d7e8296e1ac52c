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

void MakingOrder::Loaded(std::uint64_t made) {
    std::uint64_t& next = platform::ProcessState::Get<NextNumber>().value;
    next = std::max(next, made + 1);
}

}  // namespace tdl
