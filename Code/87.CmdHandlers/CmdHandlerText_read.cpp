/*
 * Carries out the commands that steer how text is read and revealed, from system-wide switches and
 * the auto, skip and normal reading modes to the speed, read alpha, repeat, redisplay, pop and
 * clear of single boxes. A handler that takes a value checks it before writing, so a refused line
 * leaves the settings as they were. Box commands go through ForEachBox, which finds the targets
 * and pushes their state before the change. Handlers that write the vn_sysText variables need play
 * mode and end by refreshing the main parser's readline tracker.
 */
#include <pugixml.hpp>

#include <optional>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerText.h"
#include "87.CmdHandlers/CmdHandlerText_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl::NCommands {

namespace {

using namespace TextShared;
using ScriptShared::InPlayMode;

// Counts and indexes here include the token at index 0, so a lone argument is token 1 and a line
// with a name and a value has 3 tokens.
constexpr int kValueToken = 1;
constexpr std::size_t kNameAndValue = 3;
constexpr int kByteMax = 255;
constexpr int kRedisplayNameFrom = 2;
constexpr std::size_t kClearWithName = 2;

SysVars& Sys() { return CoreHelper::SysVars(); }

// Writes a variable of the table at the current line; the variable layer reports a value of
// another type.
void SetVar(const tstring& name, bool value) {
    auto& vars = Sys().userVars.pushCurVal();
    // A name missing from the table is passed over and not inserted, so the write takes effect
    // only for a variable that already exists.
    if (const auto found = vars.find(name); found != vars.end()) found->second.SetFromBool(value);
}
// Chosen by argument type: a bool goes to the overload above, the int version number comes here
// and is stored as a float.
void SetVar(const tstring& name, int value) {
    auto& vars = Sys().userVars.pushCurVal();
    if (const auto found = vars.find(name); found != vars.end()) found->second.SetFromNum(static_cast<float>(value));
}
// Reads without pushing a value. A missing variable counts as 0, so a table without
// vn_sysTextReadVersion behaves as version 0.
double VarNumber(const tstring& name) {
    const auto& vars = Sys().userVars.getCurVal(true);
    const auto found = vars.find(name);
    return found == vars.end() ? 0 : found->second.GetNumber();
}

// Without a parser manager or a main parser there is no tracker to refresh and the call does
// nothing; Exists() has to be asked before GetInstance().
void UpdateReadlineTracker() {
    if (CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()) {
        CParserMgr::GetInstance().MainParser()->UpdateCurReadlineTracker();
    }
}

// A true/false setting of the system variables at the current line.
CommandResult SetSwitch(const ParseInfo& info, LineTrackVar<bool> SysVars::*member) {
    // Checked ahead of pushCurVal(), so a bad token adds no value for this line.
    if (!NHelper::checkTokensAreBools(info.tokens, {kValueToken})) return CommandResult::invalid_tokens;
    (Sys().*member).pushCurVal() = TrueAt(info, kValueToken);
    return CommandResult::success;
}

// The number at `token` when it fits the byte its setting is kept in: a value past it would
// wrap into another setting.
std::optional<std::uint8_t> ByteAt(const ParseInfo& info, int token) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {token})) return std::nullopt;
    // Decimals are cut before the range test: 255.9 passes as 255, while 256 and -1 are refused.
    const int value = IntAt(info, static_cast<std::size_t>(token));
    if (value < 0 || value > kByteMax) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// Whether the line names its box by having one token more than the least.
bool NameByCount(const ParseInfo& info, std::size_t least) { return info.tokens.size() > least; }

// Runs `change` on each target box's state for the current line.
template <class Change>
CommandResult ForEachBox(const ParseInfo& info, bool nameGiven, Change change) {
    // No matching box is not an error: the loop runs zero times and the command still succeeds.
    for (const auto& box : TargetBoxes(info, nameGiven)) {
        // Has to precede the change, which writes through GetState() and must reach the state of
        // the current line, not one kept for an earlier line.
        PushState(*box);
        change(*box);
    }
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_restoreReadOnContinue(const ParseInfo& info) {
    return SetSwitch(info, &SysVars::restoreReadOnContinue);
}

CommandResult Execute_textAutoNewline(const ParseInfo& info) { return SetSwitch(info, &SysVars::textAutoNewline); }

CommandResult Execute_textOverflowAutoWait(const ParseInfo& info) {
    return SetSwitch(info, &SysVars::textOverflowAutoWait);
}

CommandResult Execute_textAutoWait(const ParseInfo& info) {
    const std::optional<std::uint8_t> method = ByteAt(info, kValueToken);
    if (!method) return CommandResult::invalid_tokens;
    Sys().textAutoWait.pushCurVal() = static_cast<TextAutoWaitMethod>(*method);
    return CommandResult::success;
}

CommandResult Execute_textReadAuto(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!NHelper::checkTokensAreBools(info.tokens, {kValueToken})) return CommandResult::invalid_tokens;
    const bool on = TrueAt(info, kValueToken);
    SetVar(L"vn_sysTextAutoOn", on);
    // Under version 0 auto and skip exclude each other, so turning auto on turns skip off. Under
    // version 1 both may be on. Turning auto off leaves skip alone.
    if (on && VarNumber(L"vn_sysTextReadVersion") == 0) SetVar(L"vn_sysTextSkipOn", false);
    UpdateReadlineTracker();
    return CommandResult::success;
}

CommandResult Execute_textReadSkip(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!NHelper::checkTokensAreBools(info.tokens, {kValueToken})) return CommandResult::invalid_tokens;
    const bool on = TrueAt(info, kValueToken);
    // The read method is assigned directly, not pushed for the line. Turning skip off does not
    // touch it; Execute_textReadNormal is the handler here that sets it back.
    if (on) Sys().sysTextReadMethod = TextReadMethod::skip;
    SetVar(L"vn_sysTextSkipOn", on);
    // The mirror of the rule in Execute_textReadAuto: with version 0, skip on means auto off.
    if (on && VarNumber(L"vn_sysTextReadVersion") == 0) SetVar(L"vn_sysTextAutoOn", false);
    UpdateReadlineTracker();
    return CommandResult::success;
}

// Drops both modes whatever vn_sysTextReadVersion says, and takes no argument.
CommandResult Execute_textReadNormal(const ParseInfo& /*info*/) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    Sys().sysTextReadMethod = TextReadMethod::normal;
    SetVar(L"vn_sysTextSkipOn", false);
    SetVar(L"vn_sysTextAutoOn", false);
    UpdateReadlineTracker();
    TDL_CHECK_AS_IN(Sys().sysTextReadMethod == TextReadMethod::normal,
                    "sysvars.sysTextReadMethod == TextReadMethod::normal", "Execute_textReadNormal");
    return CommandResult::success;
}

CommandResult Execute_textReadNormalForce(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!NHelper::checkTokensAreBools(info.tokens, {kValueToken})) return CommandResult::invalid_tokens;
    // Just the flag is stored; the read method and the auto and skip variables keep their values.
    SetVar(L"vn_sysTextNormalForce", TrueAt(info, kValueToken));
    UpdateReadlineTracker();
    return CommandResult::success;
}

CommandResult Execute_textReadVersion(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kValueToken})) return CommandResult::invalid_tokens;
    const int version = IntAt(info, kValueToken);
    // Decimals are already cut, so 1.5 counts as 1, while 2 and -1 are refused.
    if (version != 0 && version != 1) return CommandResult::invalid_tokens;
    SetVar(L"vn_sysTextReadVersion", version);
    UpdateReadlineTracker();
    return CommandResult::success;
}

CommandResult Execute_textSkipMode(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    const std::optional<std::uint8_t> method = ByteAt(info, kValueToken);
    if (!method) return CommandResult::invalid_tokens;
    // Set in memory before the configuration is opened, so the new method holds even when a later
    // step returns failed.
    Sys().sysTextSkipMethod = *method;
    NHelperXML::ConfigSettings settings = NHelperXML::getConfigGameSettings();
    // A missing document gives an empty node, which tests false just as a missing root does, and
    // both end in failed.
    const pugi::xml_node root = settings.document ? settings.document->child("Vantrelle") : pugi::xml_node();
    if (!root) return CommandResult::failed;
    // The section and its attribute are created on first use; only the root element must already
    // exist.
    pugi::xml_node gameSettings = settings.node ? settings.node : NHelperXML::getOrAddChild(root, L"GameSettings");
    NHelperXML::getOrAddAttribute(gameSettings, L"vn_sysTextSkipMethod").first.set_value(static_cast<int>(*method));
    if (!NHelperXML::SaveConfigFile(*settings.document)) return CommandResult::failed;
    // Reached only once the file has been saved; both failure returns above skip it.
    Sys().trimAllToCurLine();
    return CommandResult::success;
}

CommandResult Execute_textSpeed(const ParseInfo& info) {
    // Two tokens hold the value alone, three put a box name before it, which moves the value to
    // token 2.
    const bool named = NameByCount(info, 2);
    const std::size_t valueToken = named ? 2 : 1;
    const tstring& value = info.tokens[valueToken];
    // A number fills the speed and leaves followAuto false; followSystem leaves the speed empty;
    // followSystemAuto leaves it empty and sets followAuto. Zero is accepted, a negative speed is
    // not.
    std::optional<int> speed;
    bool followAuto = false;
    if (isCmdOption(value, L"followSystemAuto")) {
        followAuto = true;
    } else if (!isCmdOption(value, L"followSystem")) {
        if (!NHelper::checkTokensAreNumbers(info.tokens, {static_cast<int>(valueToken)})) {
            return CommandResult::invalid_tokens;
        }
        speed = IntAt(info, valueToken);
        if (*speed < 0) return CommandResult::invalid_tokens;
    }
    return ForEachBox(info, named, [&](NTextbox& box) {
        TextboxSettings& settings = box.GetState().settings;
        // Both fields are written each time, so a plain number also cancels an earlier
        // followSystemAuto.
        settings.textSpeed = speed;
        settings.text_speed_follow_auto = followAuto;
    });
}

CommandResult Execute_textReadAlpha(const ParseInfo& info) {
    // The time is optional, so the count cannot tell `name alpha` from `alpha ms`; a first
    // argument that is no number is the name. With `box 128 500` the alpha is token 2 and the time
    // token 3.
    const bool named = !NHelper::checkStringIsNumber(info.tokens[kValueToken]);
    const int alphaToken = named ? 2 : 1;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {alphaToken})) return CommandResult::invalid_tokens;
    const int alpha = IntAt(info, alphaToken);
    // Without a number there the time is 0.
    const int ms = NHelper::checkTokensAreNumbers(info.tokens, {alphaToken + 1}) ? IntAt(info, alphaToken + 1) : 0;
    return ForEachBox(info, named, [&](NTextbox& box) {
        TextboxSettings& settings = box.GetState().settings;
        settings.read_transition_dest_alpha = alpha;
        settings.read_transition_ms = ms;
    });
}

CommandResult Execute_textRepeat(const ParseInfo& info) {
    // The flag stands last whether or not a name comes before it: token 1 of two, token 2 of
    // three.
    const std::size_t last = info.tokens.size() - 1;
    if (!NHelper::checkTokensAreBools(info.tokens, {static_cast<int>(last)})) return CommandResult::invalid_tokens;
    const bool repeat = TrueAt(info, last);
    return ForEachBox(info, info.tokens.size() == kNameAndValue,
                      [&](NTextbox& box) { box.GetState().settings.repeat_display = repeat; });
}

CommandResult Execute_textRedisplay(const ParseInfo& info) {
    return ForEachBox(info, info.tokens.size() >= kRedisplayNameFrom, [](NTextbox& box) {
        std::optional<int>& speed = box.GetState().settings.textSpeed;
        // An empty speed does not equal 0, so this catches only an explicit 0 on a plain text
        // object and empties it, as followSystem would. It is done before the restart, so the
        // reveal does not begin with the 0.
        if (box.getNType() == NType::text && speed == 0) speed.reset();
        box.SetRevealRestart();
    });
}

CommandResult Execute_textPop(const ParseInfo& info) {
    const bool named = NameByCount(info, 2);
    const int countToken = named ? 2 : 1;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {countToken})) return CommandResult::invalid_tokens;
    const int count = IntAt(info, countToken);
    return ForEachBox(info, named, [&](NTextbox& box) {
        sTextbox& state = box.GetState();
        // Ends early once both text and lines are empty, so a count of 1000 on a short text stops
        // there. A count of zero or less removes nothing.
        for (int i = 0; i < count && (!state.text.empty() || !state.lines.empty()); ++i) state.RemoveLastLetter();
    });
}

CommandResult Execute_textClear(const ParseInfo& info) {
    // Exactly two tokens mean a box name; any other count addresses the current text area. The
    // flag for a line already read is handed on to SetText.
    return ForEachBox(info, info.tokens.size() == kClearWithName,
                      [&](NTextbox& box) { box.SetText(tstring(), true, false, info.line_already_read); });
}

}  // namespace tdl::NCommands
