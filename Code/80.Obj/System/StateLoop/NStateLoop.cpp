/*
 * Runs a script beside its parent object and keeps it in step with the loop's state. Each fixed
 * step compares whether the loop is active with what the parser, found by the parent's name,
 * reports, and then starts, pauses or resumes the script. SetState only moves a parser that
 * already exists; otherwise the next active fixed step starts it at the new bookmark.
 */
#include "80.Obj/System/StateLoop/NStateLoop.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/UiSide.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "89.Misc/HelperText.h"

namespace tdl {

sStateLoop::sStateLoop() {
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
}

NStateLoop::NStateLoop(const tstring& name) : StateObj<sStateLoop>(NType::state_loop, name) {}

NStateLoop::~NStateLoop() {
    if (!CoreHelper::CoreVars().gameplaymode) return;
    UiSide::Installed().EndLoopScript(_objState.getCurVal(false).parent_name);
}

std::shared_ptr<NStateLoop> NStateLoop::Create(const tstring& name, const tstring& parent_name, const tstring& path,
                                               const tstring& prefix, const tstring& state) {
    auto loop = std::make_shared<NStateLoop>(name);
    sStateLoop& current = loop->CurrentState();
    current.parent_name = parent_name;
    current.loop_cmd_filepath = path;
    // Quotes come off both parts because they are joined later: "npc_" and "idle" must give
    // npc_idle, with no quotes in the middle.
    current.loop_cmd_bookmark_prefix = NHelper::removeQuotes(prefix);
    current.state = NHelper::removeQuotes(state);
    return loop;
}

bool NStateLoop::IsActive() {
    sStateLoop& state = CurrentState();
    return CoreHelper::SysVars_Exists() &&
           CoreHelper::SysVars().TopScreenSpaceName(true) ==
               state.GetComponent<CLocation>().GetData().screenspace_name &&
           state.GetComponent<CPlayable>().GetPlayState() == PlayState::playing;
}

void NStateLoop::Update() {
    if (CoreHelper::CoreVars().gameplaymode) UpdateState();
}

// No value from LoopAllowsParse means that no parser runs for the parent, so an active loop starts
// one, also after the script has ended. With a parser present, its permission is written only when
// it differs from the active flag.
void NStateLoop::Update_Fixed() {
    if (!CoreHelper::CoreVars().gameplaymode) return;
    UiSide& ui = UiSide::Installed();
    sStateLoop& state = CurrentState();
    const std::optional<bool> allowParse = ui.LoopAllowsParse(state.parent_name);
    const bool active = IsActive();
    if (active && !allowParse) {
        ui.StartLoopScript(state.parent_name, state.loop_cmd_filepath, state.loop_cmd_bookmark_prefix + state.state,
                           state.parent_name, QueuedLineCheck());
    } else if (allowParse && *allowParse != active) {
        ui.SetLoopAllowsParse(state.parent_name, active);
    }
    CurrentState().Broadcast_Update_Fixed();
}

bool NStateLoop::SetState(const tstring& new_state) {
    sStateLoop& state = GetState(NStateGetMethod::PUSH);
    if (!IsActive()) return false;
    const tstring s = NHelper::removeQuotes(new_state);
    // Setting the state it already has succeeds without a jump, so the running script is not sent
    // back to its bookmark.
    if (s == state.state) return true;
    state.state = s;
    UiSide& ui = UiSide::Installed();
    // Without a parser there is nothing to move; the recorded state is used when the script
    // starts.
    if (!ui.LoopAllowsParse(state.parent_name)) return true;
    return ui.WarpLoopToBookmark(state.parent_name, state.loop_cmd_bookmark_prefix + s);
}

}  // namespace tdl
