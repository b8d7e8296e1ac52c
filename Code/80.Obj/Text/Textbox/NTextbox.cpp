/*
 * Draws a textbox, either whole or letter by letter, with its ruby readings and the icon that
 * waits for the reader. Render picks the path each frame: RevealStep derives the number of visible
 * letters from the time since the reveal began, while FullDraw ends the reveal and shows
 * everything. Both paths share the reveal fields, which FinishTextDisplay settles and
 * SetRevealRestart rearms. Readings are boxes of their own, drawn last through the same Render.
 */
#include "80.Obj/Text/Textbox/NTextbox.h"

#include <algorithm>
#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Text/Face/NFace.h"
#include "81.Components/Buffers/CTextboxBuffer.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Memory/ProcessState.h"
#include "Platform/Time/SteadyClock.h"

namespace tdl {

namespace {

constexpr int kOpaque = 255;
// Passed to the buffer in place of the start letter, the letter count and the elapsed time when no
// reveal is running.
constexpr int kWholeText = -1;
constexpr std::int64_t kNsPerMs = 1'000'000;

// A number of the script's variables; 0 when it is missing.
double UserNumber(const tstring& name) {
    // Without system variables the result is 0, which as a text speed means the text is shown at
    // once.
    if (!CoreHelper::SysVars_Exists()) return 0;
    const auto& vars = CoreHelper::SysVars().userVars.getCurVal(true);
    const auto found = vars.find(name);
    return found == vars.end() ? 0 : found->second.GetNumber();
}

TextReadMethod ReadMethod() {
    return CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().sysTextReadMethod : TextReadMethod::normal;
}

bool IsCurrentTextArea(NTextbox& box) {
    return CoreHelper::SysVars_Exists() && CoreHelper::SysVars().GetCurUseTextareaName() == box.getName();
}

void ArmReadFade(sTextbox& box, const ReadTransition& fade) {
    for (const auto& line : box.lines) {
        for (const auto& face : line) face->SetReadTransition(fade);
    }
}

// The text the waiting icon was last drawn under. One text for every box: the icon's
// animation starts again with each new text.
struct WaitIconText {
    tstring last;
};

}  // namespace

NTextbox::NTextbox(const NType& type, const tstring& name, int width, int height)
    : StateObj<sTextbox>(type, name), textbox_buffer(std::make_shared<CTextboxBuffer>()) {
    GetState().SetSize(width, height);
}

// Milliseconds per letter. The box's own setting wins, then the automatic speed, then the normal
// one. Fractions are cut and negatives become 0, so 30.9 gives 30 and -5 gives 0; Render treats 0
// as no reveal.
int NTextbox::GetTextSpeed() {
    const TextboxSettings& settings = GetState().settings;
    double speed = 0;
    if (settings.textSpeed) {
        speed = *settings.textSpeed;
    } else if (ReadMethod() == TextReadMethod::automatic || settings.text_speed_follow_auto) {
        speed = UserNumber(L"vn_sysAutoSpeed");
    } else {
        speed = UserNumber(L"vn_sysTextSpeed");
    }
    return std::max(0, static_cast<int>(speed));
}

// FullDraw calls this every time it draws, so whatever is added here must bear being repeated.
int NTextbox::FinishTextDisplay() {
    if (IsCurrentTextArea(*this)) ScriptSide::Installed().EndTextDisplayWait();
    sTextbox& state = GetState();
    // The fade for read text is armed only in gameplay, and only when the target alpha is not
    // fully opaque.
    if (CoreHelper::CoreVars().gameplaymode && state.settings.read_transition_dest_alpha != kOpaque) {
        const ReadTransition fade{state.settings.read_transition_dest_alpha,
                                  static_cast<float>(state.settings.read_transition_ms), 0};
        ArmReadFade(state, fade);
        for (auto& [start, ruby] : state.ruby_texts) {
            if (ruby.ruby_textbox) ArmReadFade(ruby.ruby_textbox->GetState(), fade);
        }
    }
    revealed_text = state.text;
    reveal_pending = false;
    revealing = false;
    letters_revealed = 0;
    // Everything up to here counts as read. A later reveal that leaves this value alone starts
    // after these letters; SetRevealRestart sets it back to 0.
    reveal_start_letter = static_cast<int>(state.text.size());
    return reveal_start_letter;
}

// Only marks the restart. The clock is read in the next RevealStep, so time before the box is
// drawn again does not count.
void NTextbox::SetRevealRestart() {
    reveal_pending = true;
    reveal_start_letter = 0;
}

void NTextbox::SetVisible(bool visible) { _objState.getCurVal(false).visible = visible; }

// Covers the default state as well as the stored ones. placeRubyTexts calls it on a freshly copied
// box.
void NTextbox::OwnStates() {
    _objState._default.SetOwnerObj(this);
    _objState.visitValues([this](sTextbox& state) { state.SetOwnerObj(this); });
}

void NTextbox::Render() {
    sTextbox& state = GetState();
    if (!state.visible || !state.face_style.getFont()) return;
    // Outside gameplay and in skip mode the text is never revealed by letters.
    const bool forced = !CoreHelper::CoreVars().gameplaymode || ReadMethod() == TextReadMethod::skip;
    if (forced) FinishTextDisplay();
    const int speed = GetTextSpeed();
    if (!IsDisplayingText() || speed == 0 || forced) {
        FullDraw();
        if (state.settings.repeat_display) {
            if (state.settings.text_speed_follow_auto) {
                // Frame times add up until the automatic wait is reached: at 16 ms a frame, a wait
                // of 1000 ms ends on the 63rd full draw.
                repeat_wait_ms += static_cast<float>(SceneSide::Installed().RenderDeltaMs());
                if (repeat_wait_ms >= static_cast<float>(static_cast<int>(UserNumber(L"vn_sysAutoWait")))) {
                    SetRevealRestart();
                    repeat_wait_ms = 0;
                }
            } else {
                SetRevealRestart();
                repeat_wait_ms = 0;
            }
        }
    } else {
        RevealStep(speed);
    }
    DrawRubyText();
}

// The speed must not be 0, as it divides the elapsed time; Render sends that case to FullDraw.
void NTextbox::RevealStep(int speed) {
    const std::int64_t now = platform::SteadyNowNs();
    if (reveal_pending) {
        reveal_start_time = now;
        letters_revealed = 0;
        reveal_pending = false;
        revealing = true;
    }
    const auto elapsedMs = static_cast<float>((now - reveal_start_time) / kNsPerMs);
    const float letters = elapsedMs / static_cast<float>(speed);
    // At 30 ms a letter, 100 ms give 3.33 letters: revealed_text grows by 3 whole letters, while
    // the buffer is given 4 so that it also covers the letter under way.
    letters_revealed = static_cast<int>(std::floor(letters));
    const tstring& text = GetState().text;
    revealed_text =
        text.substr(0, std::min(text.size(), static_cast<std::size_t>(letters_revealed + reveal_start_letter)));
    if (textbox_buffer) {
        textbox_buffer->Render(*this, reveal_start_letter, static_cast<int>(std::ceil(letters)),
                               static_cast<int>(elapsedMs));
    }
}

void NTextbox::FullDraw() {
    FinishTextDisplay();
    if (textbox_buffer) textbox_buffer->Render(*this, kWholeText, kWholeText, kWholeText);
    sTextbox& state = GetState();
    // The icon belongs to the current text area alone, and only while the parser waits for the
    // reader.
    if (state.text.empty() || !ScriptSide::Installed().ParserWaitsForReader() || !IsCurrentTextArea(*this)) return;
    // In gameplay the icon holds back until the box's tweens are done; elsewhere a setting
    // decides.
    const bool iconAllowed = CoreHelper::CoreVars().gameplaymode
                                 ? !state.GetComponent<CTweenCtrl>().HasTweens()
                                 : CoreHelper::CoreVars().displayWaitIconOutsideGameplay;
    if (iconAllowed) DrawWaitingForUserInputIcon();
}

void NTextbox::DrawWaitingForUserInputIcon() {
    if (ReadMethod() == TextReadMethod::automatic) return;
    sTextbox& state = GetState();
    if (state.waitIcons.empty() || !state.waitIcons.front().icon) return;
    const std::shared_ptr<NObj> icon = state.waitIcons.front().icon;
    NState_Abstract& iconState = icon->GetAbstractState();
    iconState.GetComponent<CRenderable>()._camera_relationship = state.GetComponent<CRenderable>()._camera_relationship;
    tstring& lastText = platform::ProcessState::Get<WaitIconText>().last;
    // Without this comparison the animation would start over on every frame.
    if (state.text != lastText) {
        if (iconState.HasComponent<CSpriteAnimationCtrl>())
            iconState.GetComponent<CSpriteAnimationCtrl>().ResetToFirstFrame();
        lastText = state.text;
    }
    CNode& node = state.GetComponent<CNode>();
    // The icon joins the box's node just for this update and draw. It has to be the last child
    // when PopLastChild runs, so nothing may be added in between.
    if (!node.AddChild(icon)) {
        TDL_CHECK_AS_IN(false, "mynode.AddChild(pIcon)", "DrawWaitingForUserInputIcon");
        return;
    }
    icon->UpdateDFS();
    icon->RenderIfAlive();
    node.PopLastChild();
}

void NTextbox::DrawRubyText() {
    sTextbox& state = GetState();
    if (state.ruby_texts.empty()) return;
    // During a reveal the readings follow the letters shown so far, otherwise the whole text.
    const tstring& shown = revealing ? revealed_text : state.text;
    const GradientColour fill = state.face_style.getFillColor();
    const int speed = GetTextSpeed();
    CNode& node = state.GetComponent<CNode>();
    for (auto& [start, ruby] : state.ruby_texts) {
        // A reading that starts at 5 is held back until at least 5 letters are shown.
        if (ruby.start_idx > static_cast<int>(shown.size()) || !ruby.ruby_textbox) continue;
        NTextbox& rubyBox = *ruby.ruby_textbox;
        if (!node.AddChild(ruby.ruby_textbox)) {
            TDL_CHECK_AS_IN(false, "mynode.AddChild(rubyText.ruby_textbox)", "DrawRubyText");
            return;
        }
        sTextbox& rubyState = rubyBox._objState.getCurVal(false);
        // GetTextSpeed prefers the box's own textSpeed, so setting it overrides the script's
        // speeds. At 30 ms a letter, a word of 2 with a reading of 4 gets 30 * 2 / 4 = 15, and
        // both take 60 ms. An empty reading gets 0, which avoids dividing by its size.
        rubyState.settings.text_speed_follow_auto = false;
        // The reading takes as long to show as its base text.
        rubyState.settings.textSpeed =
            ruby.ruby.empty() ? 0
                              : static_cast<int>(static_cast<float>(speed) * static_cast<float>(ruby.word.size()) /
                                                 static_cast<float>(ruby.ruby.size()));
        rubyState.settings.textFlowStrength = state.settings.textFlowStrength;
        rubyBox.UpdateDFS();
        rubyState.face_style.setFillColor(fill);
        // Once the base text is complete, the reading is completed too, even if its own reveal is
        // still running.
        if (!IsDisplayingText()) rubyBox.FinishTextDisplay();
        rubyBox.Render();
        node.PopLastChild();
    }
}

void NTextbox::Release() {
    if (CoreHelper::SysVars_Exists()) {
        SysVars& sys = CoreHelper::SysVars();
        // The name is cleared before the base class releases the box, so the system variables do
        // not go on naming it as the current text area.
        if (sys.curUseTextareaName.getCurVal(true) == getName()) {
            LogOrPrint(fmt::format(L"textbox: '{}' being disabled. removing from curUseTextboxName", getName()),
                       LOG_INFO);
            sys.curUseTextareaName.pushCurVal().clear();
        }
    }
    StateObj<sTextbox>::Release();
}

}  // namespace tdl
