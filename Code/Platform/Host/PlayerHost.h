#pragma once

#include <array>
#include <cstdint>

#include "00.Core/HostApp.h"

namespace tdl {

// What the player needs of a host beyond the engine's interface: its event pump and the
// user's close request.
class PlayerHost : public HostApp {
public:
    using HostApp::HostApp;

    // Collects the input since the last call and hands it to the input sink.
    virtual void PumpEvents() = 0;
    virtual bool CloseRequested() const = 0;

    // The wheel turned by `amount` steps (up positive, not 0) as a host reports it: the engine
    // key of its direction, then the movement.
    static std::array<InputReport, 2> WheelTurn(std::int32_t amount) {
        return {InputReport::EngineKey(amount > 0 ? L"wheel.up" : L"wheel.down", false), InputReport::Wheel(amount)};
    }
};

}  // namespace tdl
