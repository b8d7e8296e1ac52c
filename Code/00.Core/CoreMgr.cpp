#include "00.Core/CoreMgr.h"

#include "00.Core/HostApp.h"

namespace tdl {

CoreMgr::CoreMgr(HostApp* app) : _app(app) {}

// Queued work is destroyed unrun together with the story states.
CoreMgr::~CoreMgr() = default;

void CoreMgr::CopyRunMode(const HostApp& other) {
    if (_app) _app->SetRunMode(other.RunMode());
}

}  // namespace tdl
