#pragma once

#include <deque>
#include <memory>

#include "00.Core/QueuedEventFunction.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

class HostApp;
class VNState;

// The engine core. It is built with the host application, which it uses but never owns.
class CoreMgr : public CoreUtility::Singleton<CoreMgr> {
public:
    explicit CoreMgr(HostApp* app);
    virtual ~CoreMgr();

    HostApp* App() const { return _app; }

    // Gives the core's application object the run mode of `other`.
    void CopyRunMode(const HostApp& other);

    std::deque<QueuedEventFunction> _eventFunctionQueue;            // drained once per frame after the update
    std::deque<QueuedEventFunction> _eventFunctionQueue_immediate;  // drained right after it
    // The story-state stack: the back is the current snapshot, the front the one made at start-up.
    std::deque<std::shared_ptr<VNState>> vnstates;

private:
    HostApp* _app;
};

}  // namespace tdl
