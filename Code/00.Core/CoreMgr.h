#pragma once

#include "00.Core/CoreState.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

class HostApp;

// The engine core: the one place that knows every manager. It holds the core's shared
// state (CoreState), which the layers below reach without it, and installs the hooks
// through which they call up to it. It is built with the host application, which it uses
// but never owns.
class CoreMgr : public CoreUtility::Singleton<CoreMgr>, public CoreState {
public:
    explicit CoreMgr(HostApp* app);
    ~CoreMgr() override;
};

}  // namespace tdl
