#include "80.Obj/00/SceneSide.h"

#include <cstdlib>

#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// Held by the process state: objects destroyed at process exit may still ask, and a reset
// of the process state forgets the side.
struct InstalledSceneSide {
    std::unique_ptr<SceneSide> side;
};

std::unique_ptr<SceneSide>& Slot() { return platform::ProcessState::Get<InstalledSceneSide>().side; }

}  // namespace

SceneSide& SceneSide::Installed() {
    SceneSide* side = Slot().get();
    if (!TDL_CHECK_AS(side != nullptr, "SceneSide installed")) std::abort();
    return *side;
}

std::unique_ptr<SceneSide> SceneSide::Install(std::unique_ptr<SceneSide> side) {
    std::swap(Slot(), side);
    return side;
}

}  // namespace tdl
