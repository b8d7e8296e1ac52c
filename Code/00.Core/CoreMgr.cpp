#include "00.Core/CoreMgr.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Log/LogSink.h"

namespace tdl {

namespace {

// The failed checks no log manager took go to the host's error box while a core exists.
bool ShowInHostErrorBox(const std::string& report) {
    if (!CoreMgr::Exists()) return false;
    if (HostApp* app = CoreMgr::GetInstance().App()) app->ShowErrorMessageBox(report);
    return true;
}

}  // namespace

CoreMgr::CoreMgr(HostApp* app) : CoreState(app) { SetFailedCheckBox(&ShowInHostErrorBox); }

CoreMgr::~CoreMgr() = default;

}  // namespace tdl
