#include "00.Core/CoreState.h"

#include <atomic>

#include "00.Core/HostApp.h"

namespace tdl {

namespace {
std::atomic<CoreState::Lookup> g_lookup{nullptr};
}

// Queued work is destroyed unrun together with the story states.
CoreState::~CoreState() = default;

void CoreState::CopyRunMode(const HostApp& other) {
    if (_app) _app->SetRunMode(other.RunMode());
}

CoreState* CoreState::Current() {
    const Lookup lookup = g_lookup.load();
    return lookup ? lookup() : nullptr;
}

void CoreState::SetLookup(Lookup lookup) { g_lookup.store(lookup); }

}  // namespace tdl
