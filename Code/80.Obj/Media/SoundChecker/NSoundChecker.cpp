/*
 * Watches another sound's position and queues a script line once it reaches a set time. An update
 * first deals with a line already queued, then with the target, and only then, in play mode,
 * compares the times.
 */
#include "80.Obj/Media/SoundChecker/NSoundChecker.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "81.Components/Location/CLocation.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

NSoundChecker::NSoundChecker(const tstring& name) : StateObj<sSoundChecker>(NType::sound_checker, name) {}

std::shared_ptr<NSoundChecker> NSoundChecker::Create(const tstring& name, const tstring& targetName, float triggerMs,
                                                     const tstring& command) {
    auto obj = std::make_shared<NSoundChecker>(name);
    if (!obj->_target.Find(targetName)) return nullptr;
    obj->_command_trigger_ms = triggerMs;
    obj->_command = command;
    obj->_command_macros_seen = LineMacroOrder::Latest();
    return obj;
}

void NSoundChecker::Update() {
    UpdateState();
    if (_line_queued) {
        EndItself();
        return;
    }
    NObj* target = _target.Resolve();
    if (!target) return;
    if (target->getRunState() != NRunState::alive) Destroy();
    if (!CoreHelper::CoreVars().gameplaymode) return;
    // A target that loaded no file has no position and never fires.
    const auto player = _target.Player();
    // With a trigger of 1500, position 1499 waits and 1500 fires. The negated >= also keeps a NaN
    // from firing.
    if (!player || !(player->getPositionMs() >= _command_trigger_ms)) return;
    ScriptSide& script = ScriptSide::Installed();
    const tstring line = script.EvalTextWithParentheses(getName(), _command);
    // Set before dispatching: the next update then ends the checker instead of queuing the line
    // again.
    _line_queued = true;
    script.DispatchLine(GetObjComponent<CLocation>().GetData().parser_unique_id, getName(), line, _command_macros_seen,
                        QueuedLineCheck(true));
}

}  // namespace tdl
