#pragma once

#include <optional>

#include "00.Core/HostApp.h"
#include "Platform/Media/Image.h"

namespace tdl {

// What the player needs of a host beyond the engine's interface: its event pump, the
// user's close request, and the last drawn frame.
class PlayerHost : public HostApp {
public:
    using HostApp::HostApp;

    // Collects the input since the last call and hands it to the input sink.
    virtual void PumpEvents() = 0;
    virtual bool CloseRequested() const = 0;
    // The window's pixels as drawn and not yet presented, bottom row first; nothing without
    // a window.
    virtual std::optional<platform::Image> ReadFrame() = 0;
};

}  // namespace tdl
