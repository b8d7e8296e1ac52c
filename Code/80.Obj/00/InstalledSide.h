#pragma once

#include <cstdlib>
#include <memory>
#include <utility>

#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

// The one installed implementation of an interface the core installs at start-up (the scene
// side, the UI side). Held by the process state: objects destroyed at process exit may still
// ask, and a reset of the process state forgets the implementation.
template <class Side>
class InstalledSide {
public:
    // The installed implementation. None installed is a fault of the program's start-up: the
    // failed check `condition` is reported, then the process stops, since no object can run
    // without it.
    static Side& Get(const char* condition) {
        Side* side = Slot().get();
        if (!CheckAs(side != nullptr, condition, __FILE__, __LINE__, __func__)) std::abort();
        return *side;
    }
    // Installs `side` and hands back the one it replaces.
    static std::unique_ptr<Side> Swap(std::unique_ptr<Side> side) {
        std::swap(Slot(), side);
        return side;
    }

private:
    struct Held {
        std::unique_ptr<Side> side;
    };

    static std::unique_ptr<Side>& Slot() { return platform::ProcessState::Get<Held>().side; }
};

}  // namespace tdl
