#pragma once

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
};

}  // namespace tdl
