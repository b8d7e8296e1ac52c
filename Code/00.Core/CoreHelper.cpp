#include "00.Core/CoreHelper.h"

#include "00.Core/CoreMgr.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl::CoreHelper {

tdl::CoreVars& CoreVars(bool reset) {
    // Never destroyed: managers deleted at process exit still read it.
    static auto* record = new tdl::CoreVars();
    if (reset) *record = tdl::CoreVars();
    return *record;
}

HostApp* App() {
    TDL_CHECK(CoreMgr::Exists());
    return CoreMgr::Exists() ? CoreMgr::GetInstance().App() : nullptr;
}

const std::string& CoreVersion() {
    static const std::string version = "16.7.1";
    return version;
}

bool IsCoreThread() { return CoreVars().core_thread_id == std::this_thread::get_id(); }

}  // namespace tdl::CoreHelper
