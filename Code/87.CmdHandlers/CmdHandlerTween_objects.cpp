/*
 * Carries out the script commands that manage objects as a whole: clearing the scene, renaming,
 * parenting, destroying, and looping, queueing or ending tweens. Commands given inside a line are
 * treated in two ways: loop parses its command at once, while onDestroy and tweenListAdd store
 * theirs as text on the object together with the latest macro order. Changes to objects are made
 * through the state asked for with PUSH, and plain checks read it without. The clear command is
 * spread over several runs and does its final steps only in the last one.
 */
#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerTween.h"
#include "87.CmdHandlers/CmdHandlerTween_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/SystemStateReset.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Clearing the scene, renaming, parenting, destruction, loops and the control of running
// tweens and queued tween-stack commands.
namespace tdl::NCommands {

namespace {

using namespace TweenShared;
using ScriptShared::EvalText;

constexpr int kLoopCommandToken = 2;
const tstring kRepetitionsMark = L"x";

// Null when there is no parser manager or no parser is in the middle of a line; the caller answers
// that with script_only.
Parser* ParsingParser() {
    return CParserMgr::Exists() ? CParserMgr::GetInstance().CurParser_Parsing_Optional() : nullptr;
}

// Null for an object that cannot hold tweens, which the handlers for whole target lists pass over
// in silence.
CTweenCtrl* TweenCtrlOf(NObj& obj) {
    NState_Abstract& state = obj.GetAbstractState(NStateGetMethod::PUSH);
    return state.HasComponent<CTweenCtrl>() ? &state.GetComponent<CTweenCtrl>() : nullptr;
}

}  // namespace

CommandResult Execute_clear(const ParseInfo& info) {
    // Runs again on every retry of the line, before the objects go, so event functions added
    // between two frames are dropped as well.
    if (CoreState* core = CoreState::Current()) {
        core->ClearEventFunctionsExcept({EventKind::kept_on_screen_space_fin});
    }
    // While objects are left the line ends here and is run again. The reset, the save and the
    // release below therefore wait until this stops asking for a retry.
    if (ClearScreenSpaceObjects(info.tokens) == CommandResult::retry) return CommandResult::retry;
    ResetToDefaultSystemState();
    // Before the first frame is drawn there is no scene target yet, and the first draw clears it.
    if (CRenderMgr::Exists() && CRenderMgr::GetInstance().HasSceneTarget()) {
        std::ignore = CRenderMgr::GetInstance().ClearRender();
    }
    if (CGameStateMgr::Exists()) CGameStateMgr::GetInstance().SaveGlobalInfo(false);
    // Comes after the objects are gone, since what they were using could not count as unused
    // before.
    Release_UnusedResources(false);
    return CommandResult::success;
}

CommandResult Execute_nameChange(const ParseInfo& info) {
    const tstring old = EvalText(info.tokens[1]);
    const std::shared_ptr<NObj> obj = getObjWithName(old);
    if (!obj) {
        LogOrPrint(fmt::format(L"obj with name: {} does not exist", old), LOG_ERROR);
        return CommandResult::failed;
    }
    const tstring name = EvalText(info.tokens[2]);
    if (!isValidObjNameFormat(name)) {
        LogOrPrint(fmt::format(L"name:{} is not a valid object name", name), LOG_ERROR);
        return CommandResult::failed;
    }
    // The object still has its old name here, so renaming it to the name it already has is refused
    // too.
    if (getObjWithName(name)) {
        LogOrPrint(fmt::format(L"obj with name: {} already exists", name), LOG_ERROR);
        return CommandResult::failed;
    }
    obj->setName(name);
    return CommandResult::success;
}

CommandResult Execute_parentChild(const ParseInfo& info) {
    const tstring parentName = EvalText(info.tokens[1]);
    const std::shared_ptr<NObj> parent = getObjWithName(parentName);
    if (!parent) {
        LogOrPrint(fmt::format(L"parent: '{}' not found!", parentName), LOG_ERROR);
        return CommandResult::failed;
    }
    // The target lookup reads from token 1, so the parent is cut out and the command word kept:
    // `parentChild p a b` becomes `parentChild a b`.
    std::vector<tstring> childTokens{info.tokens[0]};
    childTokens.insert(childTokens.end(), info.tokens.begin() + 2, info.tokens.end());
    NHelper::TokenView span(childTokens);
    CNode& node = parent->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>();
    const ObjList children = TweenHelper::getTargetObjs(span, false).objs;
    if (children.empty()) {
        LogOrPrint(L"0 children found!", LOG_ERROR);
        return CommandResult::failed;
    }
    for (const auto& child : children) {
        // Refused, logged, for a child that would become its own ancestor.
        if (!node.AddChild(child)) return CommandResult::failed;
    }
    return CommandResult::success;
}

CommandResult Execute_autoOnCamera(const ParseInfo& info) {
    Parser* parser = ParsingParser();
    if (!parser) return CommandResult::script_only;
    if (!NHelper::checkTokensAreBools(info.tokens, {1})) return CommandResult::invalid_tokens;
    // The token has passed the bool check, so anything but `true` means false.
    parser->run_info.auto_on_camera.pushCurVal() = info.tokens[1] == L"true";
    return CommandResult::success;
}

CommandResult Execute_delayedDestroy(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    // The result is dropped because the tween below is always pushed with on_text_skip, whatever
    // the line says; the call still comes before the targets are read from the same span.
    std::ignore = TweenHelper::getSkipCondition(span);
    const TweenHelper::TargetObjs targets = TweenHelper::getDestroyableTargetObjs(span);
    const TweenInfo::Duration duration = DurationAt(span, targets.index + 1);
    // Only a total time in milliseconds makes sense for a wait, so a duration of any other type is
    // refused before an object is touched.
    if (duration.type != TweenInfo::DurationType::total_time_ms) return CommandResult::invalid_tokens;
    for (const auto& obj : targets.objs) {
        TweenInfo tween(obj.get(), TweenType::DelayedDestroy, TweenMethod::Linear, duration, {}, {}, false);
        PushTo(*obj, tween, TweenSkipCondition::on_text_skip);
    }
    return CommandResult::success;
}

CommandResult Execute_onDestroy(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    std::ignore = TweenHelper::getSkipCondition(span);
    const TweenHelper::TargetObjs targets = TweenHelper::getDestroyableTargetObjs(span);
    // Joined from the full token list, not from the span the skip condition was read from, so the
    // stored command keeps all its words.
    const tstring command = ParseHandler::JoinTokensFrom(info.tokens, targets.index + 1);
    for (const auto& obj : targets.objs) {
        CNode& node = obj->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>();
        // Replaces a command set earlier; an object holds one at a time. Nothing is parsed here.
        node._on_destroy = command;
        node._on_destroy_macros_seen = LineMacroOrder::Latest();
    }
    return CommandResult::success;
}

CommandResult Execute_loop(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    const auto playType = static_cast<TweenPlayType>(NHelper::parseInt(info.tokens[1]).value_or(0));
    int repetitions = -1;
    int commandAt = kLoopCommandToken;
    const tstring& second = info.tokens[2];
    // In `loop 1 x3 move ...` the second token gives 3 repetitions and the command starts at token
    // 3. A word such as `xray` has no number after the x, so it is taken as the command's first
    // word and the count stays -1.
    if (second.starts_with(kRepetitionsMark) && NHelper::checkStringsAreNumbers({second.substr(1)})) {
        repetitions = NHelper::parseInt(second.substr(1)).value_or(-1);
        ++commandAt;
    }
    // Shared state that has to be in place while the inner command is parsed, as the command
    // itself carries no loop information.
    TweenHelper::setPendingLoopInfo(playType, repetitions);
    // Being of type other_source, the inner line does not start image reads as a script's own line
    // does, so it does not wait for them.
    ParseHandler handler = ParseHandler::PartOfLine(ParseHandler::JoinTokensFrom(info.tokens, commandAt),
                                                    ParseType::other_source, info.macro_room);
    // The inner result is ignored: the loop line succeeds even when its command fails, and the
    // reset below is always reached.
    std::ignore = handler.ParseLine();
    // Put back to a single play; otherwise tweens from later lines would pick up this loop.
    TweenHelper::setPendingLoopInfo(TweenPlayType::once, -1);
    return CommandResult::success;
}

CommandResult Execute_tweenEnd(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    for (const auto& obj : TweenHelper::getTargetObjs(span, false).objs) {
        if (CTweenCtrl* tweens = TweenCtrlOf(*obj)) {
            // Running tweens and queued commands both go, so nothing from the queue can start
            // afterwards. finishTweens, by contrast, does not clear the queue.
            tweens->ClearTweens();
            tweens->ClearTweenStack();
        }
    }
    return CommandResult::success;
}

CommandResult Execute_finishTweens(const ParseInfo& info) {
    std::vector<tstring> tokens = info.tokens;
    // A line without targets means all objects; the empty first token stands in the command word's
    // place, since targets are read from token 1.
    if (tokens.size() < 2) tokens = {L"", GetNTypeString(NType::all)};
    NHelper::TokenView span(tokens);
    for (const auto& obj : TweenHelper::getTargetObjs(span, true).objs) {
        if (CTweenCtrl* tweens = TweenCtrlOf(*obj)) tweens->FinishTweens();
    }
    // Takes the current parser even if it is not parsing a line, so the command can also cut short
    // a wait that the script is sitting in.
    Parser* parser = CParserMgr::Exists() ? CParserMgr::GetInstance().CurParser() : nullptr;
    // Only a timed wait is ended; a parser waiting for something else is left as it is.
    if (parser && parser->getParserState() == ParserState::WAIT_TIME) parser->SetScriptDelay(0);
    return CommandResult::success;
}

CommandResult Execute_tweenListAdd(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {2})) return CommandResult::invalid_tokens;
    const tstring name = EvalText(info.tokens[1]);
    const std::shared_ptr<NObj> obj = getObjWithName(name);
    if (!obj) {
        LogOrPrint(fmt::format(L"obj: '{}' does not exist", name), LOG_ERROR);
        return CommandResult::failed;
    }
    // This check is what allows the result of TweenCtrlOf to be used below without a null test.
    if (!obj->GetAbstractState().HasComponent<CTweenCtrl>()) {
        LogOrPrint(fmt::format(L"obj: '{}' is not tweenable", name), LOG_ERROR);
        return CommandResult::failed;
    }
    // `tweenListAdd obj 500 move obj 100` stores a wait of 500 and the text from token 3 on, `move
    // obj 100`, which is not checked at this point.
    TweenStackEntry entry{NHelper::parseFloat(info.tokens[2]).value_or(0.f),
                          NHelper::joinTokens({info.tokens.begin() + 3, info.tokens.end()}), LineMacroOrder::Latest()};
    return TweenCtrlOf(*obj)->AddToTweenStack(std::move(entry)) ? CommandResult::success : CommandResult::failed;
}

CommandResult Execute_defaultTweenSkipCondition(const ParseInfo&) { return CommandResult::success; }

}  // namespace tdl::NCommands
