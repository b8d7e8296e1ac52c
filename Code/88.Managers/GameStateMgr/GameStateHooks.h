#pragma once

#include <functional>

namespace tdl {

// What the game-state manager asks of the core above it: a render step drawn at once, and
// the drain of the event-function queues that ends a load. The core installs both when it
// makes the manager; without them a save screenshot is never drawn and a load leaves the
// queues for the next frame.
struct GameStateHooks {
    std::function<void(bool force)> render;
    std::function<bool(bool force)> drainEventFunctions;

    // The process-wide hooks; core thread only.
    static GameStateHooks& Installed();
};

}  // namespace tdl
