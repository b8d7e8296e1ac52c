/*
 * Supplies the steps that tween command handlers have in common: reading a duration, an easing
 * method or a number out of the token line, and handing finished tweens to objects. Tweens leave
 * through PushTo, which adds the skip condition and loop settings just before the object's
 * CTweenCtrl takes them. HandleColour builds on that for colour changes and fades, resolving the
 * value lists anew for each target. ClearScreenSpaceObjects stands apart and destroys objects
 * directly, with no tween.
 */
#include "87.CmdHandlers/CmdHandlerTween_shared.h"

#include "80.Obj/00/NObj.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/NonDestroyable/CNonDestroyable.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands::TweenShared {

namespace {

constexpr std::size_t kColourChannels = 4;
constexpr std::size_t kAlpha = 3;
constexpr float kFullVolume = 100.f;

// Resolves both lists against the object's current values: `init` is rewritten in place, while
// `dest` arrives as a copy and is returned. The caller needs both results, so `init` must be a
// list it may change.
std::vector<float> ResolvedMarks(NObj& obj, TweenType type, std::vector<float>& init, std::vector<float> dest,
                                 bool relative) {
    TweenHelper::setTweenInitDestVals(init, dest, relative, TweenHelper::getInitVals(obj, type));
    return dest;
}

void PushColourTween(NObj& obj, TweenType type, TweenMethod method, bool relative, const std::vector<float>& init,
                     const std::vector<float>& dest, const TweenInfo::Duration& duration, bool kill,
                     TweenSkipCondition skip) {
    // Both lists are shared by all targets of the command, so the marks are resolved in a copy;
    // otherwise the first target's values would carry over to the next.
    std::vector<float> from = init;
    std::vector<float> to = ResolvedMarks(obj, type, from, dest, relative);
    TweenInfo tween(&obj, type, method, duration, std::move(from), std::move(to), kill);
    PushTo(obj, tween, skip);
}

// A token that starts as a number does but reads as no duration: a time with a unit ("2s",
// "300ms"), a fraction written "1,5", more digits than a number holds. The tween still takes
// no time, as any unreadable duration does; without a word the object would only jump.
bool LooksLikeATime(const tstring& token) {
    // One sign and one dot may come first, so "-.5s" and "+2s" count, while "linear", "." and an
    // empty token do not.
    std::size_t i = 0;
    if (i < token.size() && (token[i] == L'-' || token[i] == L'+')) ++i;
    if (i < token.size() && token[i] == L'.') ++i;
    return i < token.size() && token[i] >= L'0' && token[i] <= L'9';
}

}  // namespace

TweenInfo::Duration DurationAt(NHelper::TokenView span, int index) {
    if (std::optional<TweenInfo::Duration> duration = TweenHelper::getDuration(span, index)) return *duration;
    if (index >= 0 && static_cast<std::size_t>(index) < span.size()) {
        const tstring& token = span[static_cast<std::size_t>(index)];
        // When the duration is left out, a word such as a method name can stand in this place, so
        // only number-like tokens are logged.
        if (LooksLikeATime(token)) {
            LogOrPrint(fmt::format(L"tween time: '{}' is not a number of milliseconds{}: the tween takes no time",
                                   token, CParserMgr::ScriptLinePlace()),
                       LOG_ERROR);
        }
    }
    TweenInfo::Duration none;
    none.one_frame_only = !span.empty() && isTokenCmdOption(span, static_cast<int>(span.size()) - 1, L"oneFrameOnly");
    return none;
}

TweenMethod LastMethod(NHelper::TokenView span) {
    return TweenHelper::getTweenMethod(span, static_cast<int>(span.size()) - 1).second;
}

bool IsRelative(const ParseInfo& info) { return !info.tokens.empty() && NHelper::endsWithSuffix2(info.tokens[0]); }

// The index must lie inside the span, as no bounds check is made here; an unreadable token gives
// 0.
float FloatAt(NHelper::TokenView span, int index) {
    return NHelper::parseFloat(span[static_cast<std::size_t>(index)]).value_or(0.f);
}

bool PushTo(NObj& obj, TweenInfo& tween, TweenSkipCondition skip) {
    NState_Abstract& state = obj.GetAbstractState(NStateGetMethod::PUSH);
    if (!state.HasComponent<CTweenCtrl>()) return false;
    tween.skip_condition = skip;
    TweenHelper::setTweenLoopInfo(tween);
    return state.GetComponent<CTweenCtrl>().PushTween(tween);
}

void HandleColour(FadeKind kind, TweenMethod method, NHelper::TokenView span, bool relative, const ObjList& targets,
                  const std::vector<float>& init, const std::vector<float>& dest, TweenInfo::Duration duration,
                  TweenSkipCondition skip) {
    if (!TDL_CHECK_AS(init.size() == kColourChannels && dest.size() == kColourChannels,
                      "initVal.size() == 4 && destVal.size() == 4")) {
        return;
    }
    const TweenType type = !span.empty() && span[0].starts_with(L"hsl") ? TweenType::HSL : TweenType::Colour;
    const bool kill = kind == FadeKind::fade_out;
    for (const auto& obj : targets) {
        if (obj->isDeadOrDying()) continue;
        NState_Abstract& state = obj->GetAbstractState(NStateGetMethod::PUSH);
        const bool colour = state.HasComponent<CColour>();
        const bool volume = state.HasComponent<CVolume>();
        // There is nothing to fade and no tween that could destroy the object at its end, so it
        // goes now, unless it carries CNonDestroyable.
        if (kill && !colour && !volume && !state.HasComponent<CNonDestroyable>()) {
            obj->Destroy();
            continue;
        }
        if (colour) PushColourTween(*obj, type, method, relative, init, dest, duration, kill, skip);
        if (kind == FadeKind::colour || !volume) continue;
        if (kill && state.HasComponent<CPlayable>() &&
            state.GetComponent<CPlayable>().GetPlayState() == PlayState::paused) {
            // Written before PushColourTween asks for the object's current values, so a volume
            // mark is resolved after the silence is in place.
            state.GetComponent<CVolume>().val = 0.f;
        }
        // The fourth entry of `init` serves as the starting volume. An object with both components
        // gets two tweens, each with the same kill flag.
        PushColourTween(*obj, TweenType::Volume, method, relative, {init[kAlpha]}, {kill ? 0.f : kFullVolume}, duration,
                        kill, skip);
    }
}

CommandResult ClearScreenSpaceObjects(NHelper::TokenView line) {
    // A made-up fadeout line lets the usual target search pick the objects. A last token
    // sameLevelScreenSpaces, for instance, is appended as the fourth token.
    std::vector<tstring> tokens{L"fadeout", GetNTypeString(NType::all), L"0"};
    if (!line.empty()) {
        for (const wchar_t* option : {L"allScreenSpaces", L"sameLevelScreenSpaces"}) {
            if (isCmdOption(line.back(), option)) {
                tokens.push_back(GetCmdOption(option));
                break;
            }
        }
    }
    NHelper::TokenView span(tokens);
    const ObjList targets = TweenHelper::getDestroyableTargetObjs(span).objs;
    for (const auto& obj : targets) obj->Destroy();
    // `retry` is returned when something was destroyed, and `success` once a call finds no
    // targets.
    return targets.empty() ? CommandResult::success : CommandResult::retry;
}

}  // namespace tdl::NCommands::TweenShared
