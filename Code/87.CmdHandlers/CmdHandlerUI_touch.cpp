/*
 * Changes how objects that already exist react to the pointer: their touch areas, alpha limit,
 * mode, forced state, touch commands and highlight condition. Handlers find their objects in one
 * of three ways: by a name pattern over buttons, by the shared target search, or by a single name.
 * Tokens are checked before a state is pushed, so a malformed line leaves the objects as they
 * were. Touch commands and highlight conditions are stored as text and not run here.
 * Execute_setButtonGroup writes to the settings instead, recording button names under a prefix.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/UI/Button/NButton.h"
#include "81.Components/Clickable/CClickable.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerUI.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// How buttons, trackbars and other clickable objects take the pointer.

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;
using ScriptShared::LeadingInteger;

// Token 1 is the name pattern, and the four numbers of the rectangle follow it as tokens 2 to 5.
constexpr int kRectFirstToken = 2;
// The condition is a single quoted token after the button's name.
constexpr int kConditionToken = 2;
// The command takes the rest of the line after the object's name.
constexpr int kCommandFirstToken = 2;

// The buttons whose names match the pattern (expanded once); none, logged, for a pattern
// that is no regular expression or whose match gave up on a name.
std::optional<ObjList> ButtonsMatching(const tstring& written) {
    // Evaluated before matching, so variables in the written text can form part of the pattern.
    // The log shows the evaluated form.
    const tstring pattern = EvalText(written);
    if (std::optional<ObjList> found = keepObjsWithNamesMatching(getObjsWithNType(NType::button), pattern))
        return found;
    LogOrPrint(fmt::format(L"[getObjsWithNameRegex] regex error: {}", pattern), LOG_ERROR);
    return std::nullopt;
}

// Does the work for both rectangle commands; `write` decides which field of the button's state
// receives the rectangle. A valid pattern that matches no button is still a success.
template <class Write>
CommandResult SetTouchRect(const ParseInfo& info, Write write) {
    const auto& tokens = info.tokens;
    // All four tokens are checked before any button is touched, so a bad number cannot leave some
    // buttons changed and others not.
    if (!NHelper::checkTokensAreNumbers(tokens, {2, 3, 4, 5})) return CommandResult::invalid_tokens;
    const auto buttons = ButtonsMatching(tokens[1]);
    if (!buttons) return CommandResult::invalid_tokens;
    // Takes an offset from the first number: at(0) reads token 2 and at(3) reads token 5. For the
    // numbers 10 20 30 40 the rectangle is built as {10, 20, 30, 40}.
    const auto at = [&](int i) {
        return NHelper::parseFloat(tokens[static_cast<std::size_t>(kRectFirstToken + i)]).value_or(0.f);
    };
    const CoreMath::Rect<float> rect{at(0), at(1), at(2), at(3)};
    for (const auto& obj : *buttons) {
        if (auto* button = dynamic_cast<NButton*>(obj.get())) write(button->GetState(NStateGetMethod::PUSH), rect);
    }
    return CommandResult::success;
}

// The targets over the whole line.
TweenHelper::TargetObjs Targets(const ParseInfo& info) {
    NHelper::TokenView tokens(info.tokens);
    return TweenHelper::getTargetObjs(tokens, false);
}

// Every target whose current state has a clickable, given its clickable at the current line.
template <class Write>
void ForEachClickable(const TweenHelper::TargetObjs& targets, Write write) {
    for (const auto& target : targets.objs) {
        // The component is looked for without PUSH first, so an object that has no clickable gets
        // no pushed state.
        if (!target->GetAbstractState().HasComponent<CClickable>()) continue;
        write(target->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CClickable>());
    }
}

// Selects which pair of fields in the clickable SetTouchCommand writes.
enum class TouchCommand : bool { start, exit };

// Stores the command for a touch that starts or ends on one button or trackbar, replacing the one
// held before. Nothing is parsed here, so a mistake in the command does not show when this line
// runs.
CommandResult SetTouchCommand(const ParseInfo& info, TouchCommand which) {
    const ObjSearchResult search = searchObjWithName(EvalText(info.tokens[1]), {NType::button, NType::trackbar}, true);
    // A search that is itself invalid is a failure, while a valid search that finds nothing counts
    // as handled. The order matters, because the lines below use the found object.
    if (!search.is_valid_search) return CommandResult::failed;
    if (!search.foundEntity) return CommandResult::failed_assumed_handled;
    NState_Abstract& state = search.foundEntity->GetAbstractState(NStateGetMethod::PUSH);
    const tstring command = which == TouchCommand::start ? L"onTouchStart" : L"onTouchExit";
    if (!state.HasComponent<CClickable>()) {
        LogOrPrint(fmt::format(L"{} cannot be applied to this object: {}", command, search.foundEntity->getName()),
                   LOG_ERROR);
        return CommandResult::failed;
    }
    CClickable& clickable = state.GetComponent<CClickable>();
    // The text and its macro order belong together: both are written for the same event, so the
    // command can later be parsed with the macros known at this line.
    const bool start = which == TouchCommand::start;
    (start ? clickable.on_touch_start_tdl_command : clickable.on_touch_exit_tdl_command) =
        ParseHandler::JoinTokensFrom(info.tokens, kCommandFirstToken);
    (start ? clickable.on_touch_start_tdl_command_macros_seen : clickable.on_touch_exit_tdl_command_macros_seen) =
        LineMacroOrder::Latest();
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_touchArea(const ParseInfo& info) {
    return SetTouchRect(info, [](sButton& state, const CoreMath::Rect<float>& rect) { state.touchArea = rect; });
}

CommandResult Execute_touchAreaScreen(const ParseInfo& info) {
    return SetTouchRect(info, [](sButton& state, const CoreMath::Rect<float>& rect) { state.touchAreaScreen = rect; });
}

// Sets the lowest alpha for a touch on every target with a clickable.
CommandResult Execute_touchAlpha(const ParseInfo& info) {
    const TweenHelper::TargetObjs targets = Targets(info);
    // The value stands right after the token at which the target search stopped. If that index is
    // 1, the value is token 2.
    const int valueToken = targets.index + 1;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {valueToken})) return CommandResult::invalid_tokens;
    const auto alpha = static_cast<float>(LeadingInteger(info.tokens[static_cast<std::size_t>(valueToken)]));
    ForEachClickable(targets, [alpha](CClickable& clickable) { clickable.touch_min_alpha = alpha; });
    return CommandResult::success;
}

// The mode is the last token, wherever the targets end. It is checked before the targets are
// searched.
CommandResult Execute_touchMode(const ParseInfo& info) {
    if (!NHelper::checkStringIsNumber(info.tokens.back())) return CommandResult::invalid_tokens;
    // Held in 8 bits, so the mode has to lie between 0 and 255.
    const auto mode = static_cast<std::uint8_t>(LeadingInteger(info.tokens.back()));
    ForEachClickable(Targets(info), [mode](CClickable& clickable) { clickable.touch_mode = mode; });
    return CommandResult::success;
}

// A number as the last token forces that clickable state, and a false value lifts the force again.
// The word `true` names no state, so it is refused like any other text.
CommandResult Execute_touchStateForce(const ParseInfo& info) {
    const TweenHelper::TargetObjs targets = Targets(info);
    const tstring& last = info.tokens.back();
    // Numbers are tested before booleans, so a numeric token selects a state and never lifts the
    // force.
    if (NHelper::checkStringIsNumber(last)) {
        const auto forced = static_cast<ClickableState>(LeadingInteger(last));
        ForEachClickable(targets, [forced](CClickable& clickable) { clickable.state_forced = forced; });
        return CommandResult::success;
    }
    if (NHelper::checkStringIsBool(last) && last != L"true") {
        // Resetting empties the optional, which differs from forcing state 0.
        ForEachClickable(targets, [](CClickable& clickable) { clickable.state_forced.reset(); });
        return CommandResult::success;
    }
    return CommandResult::invalid_tokens;
}

CommandResult Execute_defaultTouchMode(const ParseInfo& info) {
    return NHelper::checkStringIsNumber(info.tokens.back()) ? CommandResult::success : CommandResult::invalid_tokens;
}

CommandResult Execute_onTouchStart(const ParseInfo& info) { return SetTouchCommand(info, TouchCommand::start); }

CommandResult Execute_onTouchExit(const ParseInfo& info) { return SetTouchCommand(info, TouchCommand::exit); }

CommandResult Execute_highlight_if(const ParseInfo& info) {
    const tstring& condition = info.tokens[kConditionToken];
    // Only the quotes are checked. The condition itself is stored without them and is not
    // evaluated here.
    if (!NHelper::checkStringsAreQuoted({condition})) return CommandResult::invalid_tokens;
    const ObjSearchResult search = searchObjWithName(EvalText(info.tokens[1]), {NType::button}, true);
    // The cast of a null pointer gives null, so the one test of `button` below covers both a
    // missing object and one of another class.
    auto* button = dynamic_cast<NButton*>(search.foundEntity.get());
    if (!search.is_valid_search) return CommandResult::failed;
    if (!button) return CommandResult::failed_assumed_handled;
    button->GetState(NStateGetMethod::PUSH).highlightCondition = NHelper::removeQuotes(condition);
    // Runs after the new condition is in the pushed state, so the update works with it and not
    // with the old one.
    button->UpdateDFS();
    return CommandResult::success;
}

// Records the buttons that match at this moment. Names are stored rather than objects, so a button
// created later is not added to the group by itself.
CommandResult Execute_setButtonGroup(const ParseInfo& info) {
    const tstring prefix = EvalText(info.tokens[1]);
    // An empty prefix would turn the pattern into `.*` and take in every button.
    if (prefix.empty()) return CommandResult::invalid_tokens;
    // Dead objects go first, so that their names do not enter the group.
    if (CObjMgr::Exists()) CObjMgr::GetInstance().RemoveDead();
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    SysVars& vars = CoreHelper::SysVars();
    vars.trimAllToCurLine();
    // The prefix is a pattern the names begin with: "choice_[ab]" takes choice_a1 and choice_b2.
    SysVars::ButtonWaitGroup group{prefix, false, {}};
    for (const auto& button : getObjsWithNameRegex(prefix + L".*", {NType::button})) {
        // A button without a name cannot be listed, since the group knows its members by name
        // alone.
        if (!button->getName().empty()) group.names.insert(button->getName());
    }
    SysVars::ButtonWaitGroupStates& groups = vars.btn_wait_group_prefixes.pushCurVal();
    // A prefix can be used once among the groups held. A second use is refused and the first group
    // keeps its names.
    if (groups.contains(prefix)) {
        LogOrPrint(fmt::format(L"already exists button group with prefix: {}", prefix), LOG_ERROR);
        return CommandResult::failed;
    }
    groups.emplace(prefix, std::move(group));
    return CommandResult::success;
}

}  // namespace tdl::NCommands
