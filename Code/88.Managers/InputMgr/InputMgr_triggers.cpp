/*
 * Stores command lines by screen space, key and key state, and runs them when a key reaches that
 * state. UpdateMouse handles the states down, pressed_start and up, UpdateFixed the state pressed;
 * both pass a key to QueueTrigger, which pushes an event that later calls FireKeyTrigger. The
 * record's trigger_queued mark is shared by these steps, so a key whose event is queued, or whose
 * click was already used, is passed over until StartFrame clears the mark.
 */
#include <fmt/format.h>

#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/EventFunction.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Key triggers belong to the screen space that was on top when they were bound, so that a
// screen space opened above takes the keys over until it closes. They are queued at the end
// of the frame's update and run once the next input frame has started.

namespace tdl {

namespace {

constexpr std::uint8_t kReplaceQueued = 0;

// The parser that is current, when there is one to ask.
Parser* CurrentParser() {
    if (!CParserMgr::Exists() || CParserMgr::GetInstance().GetParserCount() == 0) return nullptr;
    return CParserMgr::GetInstance().CurParser();
}

// Gameplay mode with key triggers switched on: the end-of-frame steps have work.
bool TriggersActive() {
    return CoreHelper::IsGameplayMode() && CoreHelper::SysVars_Exists() &&
           CoreHelper::SysVars().keyTriggersActive.getCurVal(true);
}

}  // namespace

bool CInputMgr::AddKeyTrigger(const tstring& key, std::uint8_t keystate, const SysVars::KeyTriggerInfo& trigger) {
    if (!IsTdlKey(key)) {
        LogOrPrint(fmt::format(L"invalid tdlkey: '{}'", key), LOG_ERROR);
        return false;
    }
    if (!CoreHelper::SysVars_Exists()) return false;
    SysVars& sys = CoreHelper::SysVars();
    const tstring space = sys.TopScreenSpaceName(true);
    // Binding the same key and state again in this screen space replaces the earlier line. The
    // number in keystate is a TdlKeyState value, as HasKeyTrigger looks it up.
    sys.keyTriggers.pushCurVal()[space][key][keystate] = trigger;
    return true;
}

void CInputMgr::ResetKeyTriggers() {
    if (!CoreHelper::SysVars_Exists()) return;
    SysVars& sys = CoreHelper::SysVars();
    const tstring space = sys.TopScreenSpaceName(true);
    // Triggers of the screen spaces below stay bound and answer again once theirs is on top.
    sys.keyTriggers.pushCurVal().erase(space);
}

bool CInputMgr::HasKeyTrigger(const tstring& key, TdlKeyState state) {
    if (CCameraMgr::Exists() && CCameraMgr::GetInstance()._free_camera != 0) return false;
    if (!CoreHelper::SysVars_Exists()) return false;
    SysVars& sys = CoreHelper::SysVars();
    const tstring space = sys.TopScreenSpaceName(true);
    const SysVars::KeyTriggerMap& triggers = sys.keyTriggers.getCurVal(true);
    // Looked up with find at each level, so that asking about a key does not add empty entries to
    // the map.
    const auto spaceTriggers = triggers.find(space);
    if (spaceTriggers == triggers.end()) return false;
    const auto keyTriggers = spaceTriggers->second.find(key);
    if (keyTriggers == spaceTriggers->second.end()) return false;
    const auto found = keyTriggers->second.find(static_cast<std::uint8_t>(state));
    // A trigger bound with an empty line counts as none.
    return found != keyTriggers->second.end() && !found->second.trigger_function.empty();
}

// Everything is checked again because the event runs later than it was queued: the top screen
// space may have changed or its input been locked since. Having nothing to run is a success, not
// an error.
CommandResult CInputMgr::FireKeyTrigger(const tstring& key, TdlKeyState state) {
    if (!CoreHelper::IsGameplayMode() || !HasKeyTrigger(key, state)) return CommandResult::success;
    SysVars& sys = CoreHelper::SysVars();
    const SysVars::ScreenSpaceInfo* space = sys.TopScreenSpace(true);
    const tstring spaceName = space ? space->name : tstring();
    if (sys.input_locked_screenspaces.getCurVal(true).contains(spaceName)) return CommandResult::success;
    // Taken as a copy, so the trigger stays whole even if the line it runs rebinds or resets the
    // key triggers.
    const SysVars::KeyTriggerInfo trigger =
        sys.keyTriggers.getCurVal(true)[spaceName][key][static_cast<std::uint8_t>(state)];
    ParseHandler handler =
        ParseHandler::KeptLine(NHelper::removeQuotes(trigger.trigger_function), trigger.trigger_function_macros_seen);
    handler.source_text = fmt::format(L"key: '{}' state: '{}'", key, TdlKeyStateToString(state));
    return ParseHandler::ParseLineOnParser(space ? space->source_parser_unique_id : -1, handler);
}

void CInputMgr::QueueTrigger(const tstring& name, TdlKeyStateInfo& info) {
    if (!HasKeyTrigger(name, info.state)) return;
    CoreState* core = CoreState::Current();
    if (!core) return;
    // The state is copied for the event, since the record may have moved on by the time it runs: a
    // trigger queued for down must still fire as down.
    const TdlKeyState state = info.state;
    EventFunction fire = EventFunction::ForKey(name, [name, state] {
        if (CInputMgr::Exists()) std::ignore = CInputMgr::GetInstance().FireKeyTrigger(name, state);
    });
    core->PushEventFunction_Immediate(fire, kReplaceQueued);
    info.trigger_queued = true;
}

void CInputMgr::UpdateMouse() {
    if (!TriggersActive()) return;
    // Marked before the loop below, which then skips the left button: a click taken by an object
    // does not also fire the "l.click" trigger.
    if (_data.click_taken) GetTdlKeyStateInfo(L"l.click").trigger_queued = true;
    Parser* parser = CurrentParser();
    TdlKeyStateInfo& right = GetTdlKeyStateInfo(L"r.click");
    if (right.state == TdlKeyState::down && parser && parser->getParserState() == ParserState::WAIT_MOVIEFIN_FREE) {
        LogOrPrint(tstring(L"UpdateMouse::END MOVIE"), LOG_INFO);
        std::ignore = parser->setParserState(ParserState::PARSE_CONT);
        // The click that ended the movie is used up and fires no "r.click" trigger as well.
        right.trigger_queued = true;
    }
    // Text typed for an input wait is no key press.
    if (parser && parser->getParserState() == ParserState::WAIT_TEXTINPUT) return;
    for (auto& [name, info] : _data.tdlkey_states) {
        const bool firesHere = info.state == TdlKeyState::down || info.state == TdlKeyState::pressed_start ||
                               info.state == TdlKeyState::up;
        if (!info.trigger_queued && firesHere) QueueTrigger(name, info);
    }
    // Closes the frame to key and pointer changes until StartFrame, so the states stay the ones
    // the triggers were queued for.
    _keyriggers_triggered_this_frame = true;
}

void CInputMgr::UpdateFixed() {
    if (!TriggersActive()) return;
    for (auto& [name, info] : _data.tdlkey_states) {
        // The mark limits a held key to one queued trigger per input frame, even if several fixed
        // steps run within it.
        if (!info.trigger_queued && info.state == TdlKeyState::pressed) QueueTrigger(name, info);
    }
    _keyriggers_triggered_this_frame = true;
}

}  // namespace tdl
