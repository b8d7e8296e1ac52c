#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "00.Core/VNState/SysVars.h"
#include "88.Managers/InputMgr/TdlKeyState.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The engine's keyboard and mouse state, one record per engine key name. This holds the
// key table and answers lookups; the platform's events reach the records through the input
// collection that drives them frame by frame.
class CInputMgr : public CoreUtility::Singleton<CInputMgr> {
public:
    struct FrameData {
        // One record per engine key name, made when the manager is built; never grows.
        std::unordered_map<tstring, TdlKeyStateInfo> tdlkey_states;
        // Set by an object that takes this frame's left click (a button under the pointer);
        // the input frame's start clears it and its end marks "l.click" as consumed.
        bool click_taken = false;
    };

    CInputMgr();
    virtual ~CInputMgr();

    // The engine key names, exact and case-sensitive: the mouse's "l.click", "r.click",
    // "wheel.up", "wheel.down", "wheel.click", then the keyboard's.
    static const std::vector<tstring>& TdlKeyNames();

    // Binds a command line to a key state of an engine key under the top screen space, at
    // the current line; an unknown key name is logged ("invalid tdlkey: '{}'") and refused.
    bool AddKeyTrigger(const tstring& key, std::uint8_t keystate, const SysVars::KeyTriggerInfo& trigger);
    // Removes every key trigger of the top screen space, at the current line.
    void ResetKeyTriggers();
    // Every key that is down counts as released (and changed) in this frame.
    void ReleaseAllKeys();

    FrameData& CurFrameData() { return _data; }
    // A copy of the key's record in the current frame; none for a name that is no key.
    std::optional<TdlKeyStateInfo> FindTdlKeyStateInfo(const tstring& name) const;

private:
    FrameData _data;
};

}  // namespace tdl
