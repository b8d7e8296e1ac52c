/*
 * Creates timers, ties command lines to engine events, and attaches state loops to objects. A
 * timer joins the entities of the object manager and may replace an older timer of its name. A
 * state loop instead becomes a child of its parent object, and an existing one is not replaced.
 * Execute_state later finds that child again through the parent's node and gives it a new state.
 */
#include <memory>
#include <optional>

#include "80.Obj/00/NObj.h"
#include "80.Obj/System/StateLoop/NStateLoop.h"
#include "80.Obj/System/Timer/NTimer.h"
#include "81.Components/Node/CNode.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/SyntaxCommands.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Timers, the command lines of engine events, and the state loops that run a script beside
// an object by its state.

namespace tdl::NCommands {

namespace {

// Passed to SetEventCommand as the event's kind: the option "after" selects 1, anything else 0.
constexpr int kAfterEvent = 1;
constexpr int kOtherEvent = 0;

// Logs the missing name itself, so callers only have to return their failure.
std::shared_ptr<NObj> ParentNamed(const tstring& name) {
    std::shared_ptr<NObj> parent = getObjWithName(name);
    if (!parent) LogOrPrint(fmt::format(L"parent: '{}' does not exist", name), LOG_ERROR);
    return parent;
}

}  // namespace

CommandResult Execute_timer(const ParseInfo& info) {
    if (!CVarParserMgr::Exists()) return CommandResult::invalid_tokens;
    // The evaluator says why the duration is no number.
    if (CVarParserMgr::GetInstance().EvalToNumber(info.tokens[2]).second) return CommandResult::invalid_tokens;
    const tstring name = ScriptShared::EvalText(info.tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::timer}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const bool repeat = isTokenCmdOption(info.tokens, 3, L"repeat");
    // The command starts behind the option: with repeat in token 3 it is joined from token 4 on,
    // otherwise from token 3.
    const tstring command = ParseHandler::JoinTokensFrom(info.tokens, repeat ? 4 : 3);
    // The duration is handed over as its token text, not as the number evaluated above.
    const std::shared_ptr<NTimer> timer = NTimer::Create(name, repeat, info.tokens[2], command);
    if (!timer) return CommandResult::failed;
    // A running timer of the name goes only once the new one is in the scene.
    const bool added = CObjMgr::Exists() && CObjMgr::GetInstance().AddToEntities(timer, search.foundEntity);
    return added ? CommandResult::success : CommandResult::failed;
}

CommandResult Execute_event(const ParseInfo& info) {
    if (!CVNLayerMgr::Exists()) return CommandResult::invalid_tokens;
    const int kind = isTokenCmdOption(info.tokens, 2, L"after") ? kAfterEvent : kOtherEvent;
    // The line runs later, with the values of then: its groups are worked out then only.
    CVNLayerMgr::GetInstance().SetEventCommand(
        info.tokens[1], kind, ScriptShared::CommandAsWritten(info, SyntaxCommands::kEventCommandToken));
    return CommandResult::success;
}

CommandResult Execute_stateLoop(const ParseInfo& info) {
    const tstring parentName = ScriptShared::EvalText(info.tokens[1]);
    const std::shared_ptr<NObj> parent = ParentNamed(parentName);
    if (!parent) return CommandResult::failed;
    const tstring script = ScriptShared::EvalText(info.tokens[2]);
    // Only a script in a file of its own has to be fetched. An early return here leaves nothing
    // half built, because the loop is created further down.
    if (info.parse_type == ParseType::own_script) {
        const std::optional<CommandResult> fetch = CStreamLoadMgr::TriggerFetchResources_ForCommand(
            {NFilepath::CreateFromScriptPath(L"Scripts/", script)}, StreamLifetime::temporary, StreamDirectory::data);
        if (fetch) return *fetch;
    }
    const tstring prefix = ScriptShared::EvalText(info.tokens[3]);
    // The state is optional; without token 4 it stays empty.
    const tstring state = info.tokens.size() > 4 ? ScriptShared::EvalText(info.tokens[4]) : tstring();

    // The name is derived from the parent, "hero" giving "hero_loop", so the check for an existing
    // loop below limits a parent to one.
    const tstring name = parentName + L"_loop";
    const ObjSearchResult search = searchObjWithName(name, {NType::state_loop}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    if (search.foundEntity) {
        LogOrPrint(fmt::format(L"cannot overwrite existing state_loop: '{}'", name), LOG_ERROR);
        return CommandResult::failed;
    }
    const std::shared_ptr<NStateLoop> loop = NStateLoop::Create(name, parentName, script, prefix, state);
    if (!loop) return CommandResult::failed;
    NState_Abstract& parentState = parent->GetAbstractState(NStateGetMethod::PUSH);
    // HasComponent guards GetComponent, so a parent without a node ends as a failed add, which the
    // check below turns into a failed command.
    const bool added = parentState.HasComponent<CNode>() && parentState.GetComponent<CNode>().AddChild(loop);
    if (!TDL_CHECK_AS_IN(added, "parent->GetAbstractState(NStateGetMethod::PUSH). GetComponent<CNode>().AddChild(obj)",
                         "Execute_stateLoop")) {
        return CommandResult::failed;
    }
    return CommandResult::success;
}

CommandResult Execute_state(const ParseInfo& info) {
    const std::shared_ptr<NObj> parent = ParentNamed(ScriptShared::EvalText(info.tokens[1]));
    if (!parent) return CommandResult::failed;
    const tstring state = ScriptShared::EvalText(info.tokens[2]);
    NState_Abstract& current = parent->GetAbstractState();
    // Without a node the parent has no children, so there can be no loop; the answer is the same
    // as when the search below finds none.
    if (!current.HasComponent<CNode>()) return CommandResult::invalid_tokens;
    for (const std::shared_ptr<NObj>& child : current.GetComponent<CNode>().GetChildren()) {
        // Children of other types give null and are skipped; the first state loop found takes the
        // state and ends the search.
        if (auto* loop = dynamic_cast<NStateLoop*>(child.get())) {
            // The answer of SetState is dropped, so finding the loop is enough for success.
            std::ignore = loop->SetState(state);
            return CommandResult::success;
        }
    }
    return CommandResult::invalid_tokens;
}

}  // namespace tdl::NCommands
