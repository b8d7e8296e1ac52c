#include "00.Core/CoreState.h"

#include "00.Core/HostApp.h"

namespace tdl {

// Queued work is destroyed unrun together with the story states.
CoreState::~CoreState() = default;

void CoreState::CopyRunMode(const HostApp& other) {
    if (_app) _app->SetRunMode(other.RunMode());
}

}  // namespace tdl
