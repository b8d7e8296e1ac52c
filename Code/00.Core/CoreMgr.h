#pragma once

#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

class HostApp;

// The engine core. It is built with the host application, which it uses but never owns.
class CoreMgr : public CoreUtility::Singleton<CoreMgr> {
public:
    explicit CoreMgr(HostApp* app);
    virtual ~CoreMgr();

    HostApp* App() const { return _app; }

private:
    HostApp* _app;
};

}  // namespace tdl
