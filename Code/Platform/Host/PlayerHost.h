#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "00.Core/HostApp.h"

namespace tdl {

// What the player needs of a host beyond the engine's interface: its event pump, the
// user's close request and the frame it shows.
class PlayerHost : public HostApp {
public:
    using HostApp::HostApp;

    // Collects the input since the last call and hands it to the input sink.
    virtual void PumpEvents() = 0;
    virtual bool CloseRequested() const = 0;

    // The frame shown now, as it was drawn, bottom row first; nothing before the first. The
    // player's screenshots are taken from it: a frame drawn for a picture would move the game
    // on (shader time, a movie's clock), and the run would differ from one without pictures.
    virtual std::optional<platform::Image> ShownFrame() = 0;
    // Whether the host keeps what ShownFrame needs from now on: a host whose presenting loses
    // the drawn pixels then reads each frame back before it shows it.
    virtual void KeepShownFrames(bool /*keep*/) {}

    // The wheel turned by `amount` steps (up positive, not 0) as a host reports it: the engine
    // key of its direction, then the movement.
    static std::array<InputReport, 2> WheelTurn(std::int32_t amount) {
        return {InputReport::EngineKey(amount > 0 ? L"wheel.up" : L"wheel.down", false), InputReport::Wheel(amount)};
    }
};

}  // namespace tdl
