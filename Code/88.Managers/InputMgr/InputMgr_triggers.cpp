#include "00.Core/CoreHelper.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Key triggers belong to the screen space that was on top when they were bound, so that a
// screen space opened above takes the keys over until it closes.

namespace tdl {

bool CInputMgr::AddKeyTrigger(const tstring& key, std::uint8_t keystate, const SysVars::KeyTriggerInfo& trigger) {
    if (!_data.tdlkey_states.contains(key)) {
        LogOrPrint(fmt::format(L"invalid tdlkey: '{}'", key), LOG_ERROR);
        return false;
    }
    if (!CoreHelper::SysVars_Exists()) return false;
    SysVars& sys = CoreHelper::SysVars();
    const tstring space = sys.TopScreenSpaceName(true);
    sys.keyTriggers.pushCurVal()[space][key][keystate] = trigger;
    return true;
}

void CInputMgr::ResetKeyTriggers() {
    if (!CoreHelper::SysVars_Exists()) return;
    SysVars& sys = CoreHelper::SysVars();
    const tstring space = sys.TopScreenSpaceName(true);
    sys.keyTriggers.pushCurVal().erase(space);
}

void CInputMgr::ReleaseAllKeys() {
    for (auto& [name, info] : _data.tdlkey_states) {
        if (info.state == TdlKeyState::down || info.state == TdlKeyState::pressed_start ||
            info.state == TdlKeyState::pressed) {
            info.state = TdlKeyState::up;
            info.changed_this_frame = true;
        }
    }
}

}  // namespace tdl
