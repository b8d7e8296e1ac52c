/*
 * Turns script lines about colour, alpha, fades, image changes and blending into tweens, shaders
 * or direct writes to object state. Most handlers resolve their targets from a token view first
 * and then read their values by position after the index that lookup returns. Tweens go through
 * the shared HandleColour, where kLeaveAlone marks a channel to skip and kCurrentValue one that
 * starts from what the object has now. Handlers that name an image ask for it before they touch
 * any object, so a line that has to wait can run again from an unchanged scene. The two
 * whole-screen fades share one function and need a parser that is parsing.
 */
#include <algorithm>
#include <optional>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/FadeAlphaTex/NShader_FadeAlphaTex.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerTween.h"
#include "87.CmdHandlers/CmdHandlerTween_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Colour and alpha tweens, fades of objects and of the screen, timed image changes, texture
// smoothing and blend modes.
namespace tdl::NCommands {

namespace {

using namespace TweenShared;
using ScriptShared::EvalText;
using TweenHelper::kCurrentValue;
using TweenHelper::kLeaveAlone;

constexpr float kDefaultVagueness = 0.1f;
constexpr float kOpaque = 255.f;
// A masked fade-in starts its alpha here instead of at the current value: the mask does the
// revealing, and the alpha tween has just one step left to kOpaque.
constexpr float kAlmostOpaque = 254.f;

// The kinds alpha leaves alone: they have a volume, not a look.
bool AlphaLeavesOut(const std::shared_ptr<NObj>& obj) {
    // Kinds not listed here take part in alpha, so a new kind without a look has to be added to
    // the cases.
    switch (obj->getNType()) {
        case NType::sysBackgroundMusic:
        case NType::sound_effect:
        case NType::sound_voice:
        case NType::sysCamera: return true;
        default: return false;
    }
}

// Handlers ask this about positions that may lie past the end of the line and count on false
// there; it doubles as their check that the token exists.
bool IsNumber(NHelper::TokenView span, int index) { return NHelper::checkTokensAreNumbers(span, {index}); }
bool Has(NHelper::TokenView span, int index) { return index >= 0 && index < static_cast<int>(span.size()); }
// Does no range check of its own: call Has, IsNumber or a size test on the same index first.
const tstring& At(NHelper::TokenView span, int index) { return span[static_cast<std::size_t>(index)]; }

// Starts the background read of an image a script line names; a result means the line
// waits (19) or fails (12) now.
std::optional<CommandResult> FetchImage(const ParseInfo& info, const tstring& name) {
    // No value means the caller goes on at once. That is the answer for an empty name, which lets
    // callers pass an optional image unchecked, and for lines that are not the script's own, such
    // as the command inside a loop line.
    if (info.parse_type != ParseType::own_script || name.empty() || !CTextureMgr::Exists()) return std::nullopt;
    return CTextureMgr::GetInstance().TriggerFetchResource_IfNeeded(name, StreamLifetime::temporary);
}

// Looks at the first target token alone; the fades use it to branch off before any target lookup.
bool NamesBacklog(const ParseInfo& info) {
    return info.tokens.size() > 1 && GetNTypeFromString(info.tokens[1]) == NType::sysBacklog;
}

// Where a fade's mask image and vagueness are, after its duration (and method).
struct MaskArgs {
    // May point past the end of the line, so callers test it with Has before reading the token.
    int at = 0;
    float vagueness = kDefaultVagueness;
};

// Counts on from the duration's position. With the duration at 2 and a method at 3, the mask is at
// 4 and its vagueness at 5; without a method they are at 3 and 4. A vagueness that is no number
// leaves the default in place.
MaskArgs MaskAt(NHelper::TokenView span, int durationAt, bool hasMethod) {
    MaskArgs mask{durationAt + (hasMethod ? 2 : 1)};
    if (IsNumber(span, mask.at + 1)) mask.vagueness = FloatAt(span, mask.at + 1);
    return mask;
}

// Returns null, after logging, for an object without the component; the fades then skip that
// object and carry on with the rest. The pointer leads into the object's own state, so it is for
// use at once, not for keeping.
CShaderCtrl* ShaderCtrlOf(NObj& obj) {
    NState_Abstract& state = obj.GetAbstractState(NStateGetMethod::PUSH);
    if (state.HasComponent<CShaderCtrl>()) return &state.GetComponent<CShaderCtrl>();
    LogOrPrint(fmt::format(L"obj: '{}' does not have shader component.", obj.getName()), LOG_ERROR);
    return nullptr;
}

// Only a test, so it reads the state without PUSH. The fades use it to decide which objects can
// show a mask.
bool HasSprite(NObj& obj) { return obj.GetAbstractState().HasComponent<CSpriteAnimationCtrl>(); }

// Maps the script's factor names to OpenGL's blend factor constants. The match is exact and
// case-sensitive, and an unknown name gives ZERO, not an error.
std::int32_t BlendFactor(const tstring& name) {
    static const std::pair<const wchar_t*, std::int32_t> kFactors[] = {
        {L"Zero", 0},       {L"One", 1},
        {L"SrcColor", 768}, {L"OneMinusSrcColor", 769},
        {L"SrcAlpha", 770}, {L"OneMinusSrcAlpha", 771},
        {L"DstAlpha", 772}, {L"OneMinusDstAlpha", 773},
        {L"DstColor", 774}, {L"OneMinusDstColor", 775},
    };
    for (const auto& [text, value] : kFactors) {
        if (name == text) return value;
    }
    return GlBlend::ZERO;
}

// Any other text, a misspelt name included, means addition.
std::int32_t BlendEquation(const tstring& name) {
    if (name == L"Subtract") return 32778;
    if (name == L"ReverseSubtract") return 32779;
    return GlBlend::FUNC_ADD;
}

// No value tells Execute_blendMode that the token is not a preset and may be a source factor
// instead.
std::optional<BlendMode> BlendPreset(const tstring& name) {
    if (name == L"BlendAlpha") return BlendAlpha;
    if (name == L"BlendAdd") return BlendAdd;
    if (name == L"BlendMultiply") return BlendMultiply;
    if (name == L"BlendNone") return BlendNone;
    return std::nullopt;
}

// A whole-screen fade: every object of the current screen space, through a post shader
// when a mask image is named; the line waits like a sync line.
CommandResult HandleScreenInOut(const ParseInfo& info, bool in) {
    Parser* parser = CParserMgr::Exists() ? CParserMgr::GetInstance().CurParser_Parsing_Optional() : nullptr;
    if (!parser) return CommandResult::script_only;
    const NHelper::TokenView line(info.tokens);
    // Outside gameplay mode the time is 0 whatever the line says, and so it is when token 1 is no
    // number.
    const int ms = CoreHelper::IsGameplayMode() && IsNumber(line, 1) ? NHelper::parseInt(line[1]).value_or(0) : 0;
    // A third token is taken as the mask, which moves the vagueness along: in `screenIn 500 mask
    // 0.2` it is token 3, and in a line without a mask the position looked at is 2.
    const bool named = line.size() >= 3;
    const tstring mask = named ? EvalText(line[2]) : tstring();
    const int vagueAt = named ? 3 : 2;
    const float vagueness = IsNumber(line, vagueAt) ? FloatAt(line, vagueAt) : kDefaultVagueness;
    // A made-up fadein line with the keyword for all objects, so that the usual target lookup can
    // serve a command that names no targets.
    const std::vector<tstring> all{L"fadein", GetNTypeString(NType::all), std::to_wstring(ms)};
    NHelper::TokenView allSpan(all);
    const ObjList targets = TweenHelper::getTargetObjs(allSpan, false).objs;
    // The skip words are read from the real line, because the made-up one carries none.
    NHelper::TokenView skipSpan(info.tokens);
    const TweenSkipCondition skip = TweenHelper::getSkipCondition(skipSpan);
    // Set ahead of the fetch, so the parser is in this state on every way out below, also when the
    // line returns early to wait for its image.
    std::ignore = parser->setParserState(ParserState::TRY_WAIT_CMDFIN);
    const TweenInfo::Duration duration{TweenInfo::DurationType::total_time_ms, static_cast<double>(ms), false};
    if (named) {
        if (auto fetch = FetchImage(info, mask)) return *fetch;
        if (!CRenderMgr::Exists()) return CommandResult::failed;
        if (in) {
            // The post shader gets no object and carries the mask, the vagueness and the whole
            // time. Its callback is empty because nothing has to be cleaned up after a fade-in.
            CRenderMgr::GetInstance().AddPostShader(
                NShader_FadeAlphaTex::CreateFadein(nullptr, mask, vagueness, ms, true), [] {});
            // The objects themselves only go from 254 to 255, with a default duration instead of
            // ms, since the shader does the visible fade.
            HandleColour(FadeKind::fade_in, TweenMethod::Linear, line, false, targets,
                         {kLeaveAlone, kLeaveAlone, kLeaveAlone, kAlmostOpaque},
                         {kLeaveAlone, kLeaveAlone, kLeaveAlone, kOpaque}, {}, skip);
        } else {
            // The objects' alpha is left as it is here; the callback handed to the shader is what
            // clears them from the screen space.
            CRenderMgr::GetInstance().AddPostShader(
                NShader_FadeAlphaTex::CreateFadeout(nullptr, mask, vagueness, ms, true),
                [] { std::ignore = ClearScreenSpaceObjects({}); });
        }
        return CommandResult::success;
    }
    // Without a mask each object fades by its own alpha over ms, from its current value to 255 on
    // the way in or to 0 on the way out.
    HandleColour(in ? FadeKind::fade_in : FadeKind::fade_out, TweenMethod::Linear, line, false, targets,
                 {kLeaveAlone, kLeaveAlone, kLeaveAlone, kCurrentValue},
                 {kLeaveAlone, kLeaveAlone, kLeaveAlone, in ? kOpaque : 0.f}, duration, skip);
    return CommandResult::success;
}

}  // namespace

// For `alpha obj 128 500 a1` the target index is 1, so the value is token 2, the duration token 3
// and the method token 4. Only the alpha channel is given values; the three colour channels are
// left alone.
CommandResult Execute_alpha(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    const TweenSkipCondition skip = TweenHelper::getSkipCondition(span);
    TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    // Removed after the lookup, so a pattern or type keyword may match such objects without the
    // line failing.
    std::erase_if(targets.objs, AlphaLeavesOut);
    const int i = targets.index;
    if (!IsNumber(span, i + 1)) return CommandResult::invalid_tokens;
    // Goes through a 32-bit integer, so the tween's target is a whole number even when the script
    // gives a fraction.
    const auto alpha = static_cast<float>(NHelper::floatToInt32(FloatAt(span, i + 1)));
    HandleColour(FadeKind::colour, TweenHelper::getTweenMethod(span, i + 3).second, span, IsRelative(info),
                 targets.objs, {kLeaveAlone, kLeaveAlone, kLeaveAlone, kCurrentValue},
                 {kLeaveAlone, kLeaveAlone, kLeaveAlone, alpha}, DurationAt(span, i + 2), skip);
    return CommandResult::success;
}

CommandResult Execute_rgb(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    const TweenSkipCondition skip = TweenHelper::getSkipCondition(span);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const int i = targets.index;
    if (!Has(span, i + 1)) return CommandResult::invalid_tokens;
    const NHelper::TokenColour colour = NHelper::getColourFromTokens(span, i + 1);
    if (colour.failed) return CommandResult::invalid_tokens;
    // A hex colour takes one token and separate channels take three. With the target index at 1,
    // the duration is therefore at token 3 after a hex colour and at token 5 after three numbers;
    // the method follows it.
    const int durationAt = colour.fromHexToken ? i + 2 : i + 4;
    HandleColour(FadeKind::colour, TweenHelper::getTweenMethod(span, durationAt + 1).second, span, IsRelative(info),
                 targets.objs, {kCurrentValue, kCurrentValue, kCurrentValue, kLeaveAlone},
                 {colour.colour.r, colour.colour.g, colour.colour.b, kLeaveAlone}, DurationAt(span, durationAt), skip);
    return CommandResult::success;
}

CommandResult Execute_hsl(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    const TweenSkipCondition skip = TweenHelper::getSkipCondition(span);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const int i = targets.index;
    // All three numbers are required; there is no short form as rgb has with its hex token.
    if (!NHelper::checkTokensAreNumbers(span, {i + 1, i + 2, i + 3})) return CommandResult::invalid_tokens;
    // The numbers travel in the slots that rgb uses for its channels and are not converted here.
    // HandleColour also receives the span, which holds the command word.
    HandleColour(FadeKind::colour, TweenHelper::getTweenMethod(span, i + 5).second, span, IsRelative(info),
                 targets.objs, {kCurrentValue, kCurrentValue, kCurrentValue, kLeaveAlone},
                 {FloatAt(span, i + 1), FloatAt(span, i + 2), FloatAt(span, i + 3), kLeaveAlone},
                 DurationAt(span, i + 4), skip);
    return CommandResult::success;
}

CommandResult Execute_fadein(const ParseInfo& info) {
    if (NamesBacklog(info)) {
        LogOrPrint(L"display backlog", LOG_INFO);
        if (const auto& backlog = CoreHelper::Entities().pBacklog) backlog->scrollBacklog(-1, true);
        return CommandResult::success;
    }
    NHelper::TokenView span(info.tokens);
    const TweenSkipCondition skip = TweenHelper::getSkipCondition(span);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    // A fade with nothing to fade is no error, and it ends before any image is asked for.
    if (targets.objs.empty()) return CommandResult::success;
    const int d = targets.index + 1;
    const TweenInfo::Duration duration = DurationAt(span, d);
    const auto [hasMethod, method] = TweenHelper::getTweenMethod(span, d + 1);
    const MaskArgs mask = MaskAt(span, d, hasMethod);
    if (Has(span, mask.at)) {
        const tstring name = EvalText(At(span, mask.at));
        if (!name.empty()) {
            // Has to come before the loop: returning from here leaves every object without a new
            // shader, so the line can run again in full.
            if (auto fetch = FetchImage(info, name)) return *fetch;
            for (const auto& obj : targets.objs) {
                // An object without a sprite gets no mask shader but stays in the targets of the
                // alpha tween below.
                if (!HasSprite(*obj)) continue;
                CShaderCtrl* shaders = ShaderCtrlOf(*obj);
                if (!shaders) continue;
                const auto fade = NShader_FadeAlphaTex::CreateFadein(
                    obj.get(), name, mask.vagueness, static_cast<int>(duration.time), TweenHelper::isSyncCmd());
                // Objects earlier in the list keep the shader they were just given, and the alpha
                // tween is not reached for any of them.
                if (!shaders->SetShader(fade)) return CommandResult::failed_assumed_handled;
            }
        }
    }
    // The choice depends on whether the line has a mask token at all: with one the alpha runs from
    // 254 to 255, without one from its current value to 255.
    const float from = Has(span, mask.at) ? kAlmostOpaque : kCurrentValue;
    HandleColour(FadeKind::fade_in, method, span, false, targets.objs, {kLeaveAlone, kLeaveAlone, kLeaveAlone, from},
                 {kLeaveAlone, kLeaveAlone, kLeaveAlone, kOpaque}, duration, skip);
    return CommandResult::success;
}

CommandResult Execute_fadeout(const ParseInfo& info) {
    if (NamesBacklog(info)) {
        LogOrPrint(L"dismiss backlog", LOG_INFO);
        CoreHelper::SysVars().backlog_showing.pushCurVal() = false;
        return CommandResult::success;
    }
    NHelper::TokenView span(info.tokens);
    const TweenSkipCondition skip = TweenHelper::getSkipCondition(span);
    // Uses the destroyable lookup, unlike fadein, because a fade-out ends in the destruction of
    // its objects.
    const TweenHelper::TargetObjs targets = TweenHelper::getDestroyableTargetObjs(span);
    if (targets.objs.empty()) return CommandResult::success;
    const int d = targets.index + 1;
    const TweenInfo::Duration duration = DurationAt(span, d);
    const auto [hasMethod, method] = TweenHelper::getTweenMethod(span, d + 1);
    const MaskArgs mask = MaskAt(span, d, hasMethod);
    // The objects that fade by alpha. Without a mask that is every target; with one the list is
    // rebuilt from those that have no sprite, while the others are left to their mask shader.
    ObjList faded = targets.objs;
    if (Has(span, mask.at)) {
        const tstring name = EvalText(At(span, mask.at));
        if (name.empty()) return CommandResult::success;
        if (auto fetch = FetchImage(info, name)) return *fetch;
        faded.clear();
        for (const auto& obj : targets.objs) {
            if (!HasSprite(*obj)) {
                faded.push_back(obj);
                continue;
            }
            CShaderCtrl* shaders = ShaderCtrlOf(*obj);
            if (!shaders) continue;
            const auto fade = NShader_FadeAlphaTex::CreateFadeout(
                obj.get(), name, mask.vagueness, static_cast<int>(duration.time), TweenHelper::isSyncCmd());
            if (!shaders->SetShader(fade)) return CommandResult::failed;
        }
    }
    // The list may be empty here, when every target fades through its mask.
    HandleColour(FadeKind::fade_out, method, span, false, faded, {kLeaveAlone, kLeaveAlone, kLeaveAlone, kCurrentValue},
                 {kLeaveAlone, kLeaveAlone, kLeaveAlone, 0.f}, duration, skip);
    return CommandResult::success;
}

CommandResult Execute_screenIn(const ParseInfo& info) { return HandleScreenInOut(info, true); }
CommandResult Execute_screenOut(const ParseInfo& info) { return HandleScreenInOut(info, false); }

CommandResult Execute_image(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const int i = targets.index;
    // The image name is the one value that must be there. In `image obj pic 300 rule` the target
    // index is 1, the image is token 2, the time token 3 and the rule image token 4; a missing
    // time counts as 0.
    if (static_cast<int>(span.size()) < i + 2) return CommandResult::invalid_tokens;
    const int ms = IsNumber(span, i + 2) ? NHelper::parseInt(At(span, i + 2)).value_or(0) : 0;
    const tstring name = EvalText(At(span, i + 1));
    const tstring rule = Has(span, i + 3) ? EvalText(At(span, i + 3)) : tstring();
    // Both images are asked for before any object changes. The first result ends the line, so the
    // rule's read starts only on a run where the main image no longer holds it up. An empty rule
    // passes straight through.
    for (const tstring& image : {name, rule}) {
        if (auto fetch = FetchImage(info, image)) return *fetch;
    }
    for (const auto& obj : targets.objs) {
        NState_Abstract& state = obj->GetAbstractState(NStateGetMethod::PUSH);
        if (!state.HasComponent<CSpriteAnimationCtrl>()) continue;
        // A failure stops the line, but objects earlier in the list have already begun their
        // change.
        if (!state.GetComponent<CSpriteAnimationCtrl>().StartImageTransition(name, rule, ms,
                                                                             TweenHelper::isSyncCmd())) {
            return CommandResult::failed;
        }
    }
    return CommandResult::success;
}

CommandResult Execute_imageQuality(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const int i = targets.index;
    if (!IsNumber(span, i + 1)) return CommandResult::invalid_tokens;
    // Any number other than 0 turns smoothing on; compare the default below, which wants one above
    // 0.
    const bool smooth = NHelper::parseInt(At(span, i + 1)).value_or(0) != 0;
    for (const auto& obj : targets.objs) {
        NState_Abstract& state = obj->GetAbstractState(NStateGetMethod::PUSH);
        if (state.HasComponent<CSpriteAnimationCtrl>())
            state.GetComponent<CSpriteAnimationCtrl>()._data.texture_smooth = smooth;
    }
    return CommandResult::success;
}

CommandResult Execute_imageDefaultQuality(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    const bool smooth = NHelper::parseInt(info.tokens[1]).value_or(0) > 0;
    // Sets only the system-wide default; no existing object is visited here.
    CoreHelper::SysVars().imageDefaultQuality.pushCurVal() = smooth ? ImageQuality::smooth : ImageQuality::nearest;
    return CommandResult::success;
}

CommandResult Execute_blendMode(const ParseInfo& info) {
    NHelper::TokenView span(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(span, false);
    const int i = targets.index;
    // Every token names a target: no mode is given.
    if (!Has(span, i + 1)) return CommandResult::invalid_tokens;
    // Stays in force when the line gives a single word that is no preset.
    BlendMode mode = BlendAlpha;
    // Presets are tried first, so a preset name wins and any tokens after it are ignored.
    if (const std::optional<BlendMode> preset = BlendPreset(At(span, i + 1))) {
        mode = *preset;
    } else if (Has(span, i + 2)) {
        const std::int32_t equation = Has(span, i + 3) ? BlendEquation(At(span, i + 3)) : GlBlend::FUNC_ADD;
        // `blendMode obj SrcAlpha One` arrives here with 770 and 1 and the additive equation, as
        // no third word is given.
        mode = BlendMode(BlendFactor(At(span, i + 1)), BlendFactor(At(span, i + 2)), equation);
        // The alpha part counts only when both factors and the equation are there; with one or two
        // of them the mode stays as it was built above.
        if (Has(span, i + 6)) {
            mode.alphaSrcFactor = BlendFactor(At(span, i + 4));
            mode.alphaDstFactor = BlendFactor(At(span, i + 5));
            mode.alphaEquation = BlendEquation(At(span, i + 6));
        }
    }
    for (const auto& obj : targets.objs) {
        NState_Abstract& state = obj->GetAbstractState(NStateGetMethod::PUSH);
        if (state.HasComponent<CRenderable>()) state.GetComponent<CRenderable>().blendMode = mode;
    }
    return CommandResult::success;
}

}  // namespace tdl::NCommands
