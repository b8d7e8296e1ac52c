/*
 * Turns pointer events and a highlight condition into a button's picture, sounds and click
 * effects. BindClickable routes the clickable's callbacks to HitTest and OnClickableEvent; the
 * latter picks the image, compares the event with the recorded state and reacts only to a change.
 * A click marks the button's wait group, may replay a backlog voice line and may release a waiting
 * parser. Update applies the highlight through the same event path, and the group marks live in
 * the system variables, shared by the buttons.
 */
#include "80.Obj/UI/Button/NButton.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/EventFunction.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/UiSide.h"
#include "80.Obj/UI/UIHitTest.h"
#include "80.Obj/UI/UISound.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/Clickable/CClickable.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

constexpr float kPercent = 100.f;
constexpr float kHalf = 0.5f;
constexpr wchar_t kTrueText[] = L"true";

// Without system variables the backlog counts as hidden.
bool BacklogShowing() { return CoreHelper::SysVars_Exists() && CoreHelper::SysVars().backlog_showing.getCurVal(true); }

void PushEvent(EventFunction ef, bool immediate) {
    CoreState* core = CoreState::Current();
    // With no current core the event is dropped silently.
    if (!core) return;
    if (immediate) {
        core->PushEventFunction_Immediate(ef, 0);
    } else {
        core->PushEventFunction(ef, 0);
    }
}

}  // namespace

sButton::sButton() {
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CSpriteAnimationCtrl>();
    EmplaceComponent<CTransform>();
    EmplaceComponent<CColour>();
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CClickable>();
    EmplaceComponent<CMask>();
    EmplaceComponent<CShaderCtrl>();
}

NButton::NButton(const tstring& name)
    : StateObj<sButton>(NType::button, name), sprite_buffer(std::make_shared<CSpriteBuffer>()) {}

NButton::~NButton() = default;

std::shared_ptr<NButton> NButton::Create(const tstring& name, const UIBasicRes& resources) {
    auto button = std::make_shared<NButton>(name);
    sButton& state = button->GetState();
    auto& animation = state.GetComponent<CSpriteAnimationCtrl>();
    // The highlighted image is not loaded here, so a missing one does not stop the creation.
    for (const tstring* image : {&resources.image_untouched, &resources.image_touched, &resources.image_clicked}) {
        if (!animation.loadTextureFromFile(*image)) return nullptr;
    }
    state.resources = resources;
    state.GetComponent<CClickable>().UpdateInput();
    const auto info = animation.GetCurrentTextureInfo();
    if (info) {
        const CoreMath::Vector2<float> size{static_cast<float>(info->render_size.x),
                                            static_cast<float>(info->render_size.y)};
        state.touchArea = {0.f, 0.f, size.x, size.y};
        state.GetComponent<CTransform>().SetSizeAndCenterOrigin(size);
    }
    return button;
}

void NButton::BindClickable() {
    CClickable& clickable = GetState().GetComponent<CClickable>();
    // The callbacks hold a plain pointer to this button, so they must not be called after it is
    // gone.
    clickable.SetHitTestFunc([this] { return HitTest(); });
    clickable.SetOnTouchExitFunc([this] { OnClickableEvent(BtnState::untouched); });
    clickable.SetOnTouchStartFunc([this] { OnClickableEvent(BtnState::touched); });
    clickable.SetOnPressedFunc([this] { OnClickableEvent(BtnState::pressed); });
    clickable.SetOnClickedUpFunc([this] { OnClickableEvent(BtnState::clicked); });
    clickable.SetScreenSpaceName(GetState().GetComponent<CLocation>().GetData().screenspace_name);
    // The starting state is written directly instead of through OnClickableEvent, so a button that
    // appears under the pointer shows its touched image without playing the touch sound.
    const bool over = clickable.CanReceiveInput() && HitTest();
    const BtnState shown = over ? BtnState::touched : BtnState::untouched;
    SetStateImage(shown);
    btn_state.setCurVal(shown);
    clickable.state = over ? ClickableState::touch_start : ClickableState::none;
    // Current and previous are made equal, so the pair does not itself describe a fresh
    // transition.
    clickable.state_prev = clickable.state;
}

bool NButton::HitTest() {
    if (triggerType == ButtonTrigger::backlog_voice_replay && !BacklogShowing()) return false;
    if (CoreHelper::SysVars_Exists()) {
        const tstring& name = getName();
        // The first prefix that fits the name decides, and later groups are not looked at.
        // Membership goes by prefix here, whereas GroupOfName goes by the registered names. Once a
        // group has been clicked, its buttons stop being hit, the clicked one included.
        for (const auto& [prefix, group] : CoreHelper::SysVars().btn_wait_group_prefixes.getCurVal(true)) {
            if (!name.starts_with(prefix)) continue;
            if (group.one_clicked) return false;
            break;
        }
    }
    const CoreMath::Vector2<float> pointer = UIHitTest::PointerPosition();
    sButton& state = GetState();
    if (state.touchAreaScreen && !state.touchAreaScreen->contains(pointer)) return false;
    const auto info = state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional();
    if (!info) return false;
    CTransform& transform = state.GetComponent<CTransform>();
    const auto scale3 = transform.GetScale();
    const CoreMath::Vector2<float> scale{scale3.x / kPercent, scale3.y / kPercent};
    const auto centre = transform.GetCenterWorldXYR();
    const CoreMath::Vector2<float> texture{static_cast<float>(info->render_size.x),
                                           static_cast<float>(info->render_size.y)};
    // The touch area is measured from the image's top-left corner, while the transform gives the
    // centre. With centre (400, 300), a 200 x 100 image at 50 percent and a touch area of {20, 10,
    // 100, 60}, the left is 400 - 50 + 10 = 360, the top 300 - 25 + 5 = 280, and the size 50 x 30.
    const CoreMath::Rect<float> hit{centre.x - kHalf * texture.x * scale.x + state.touchArea.left * scale.x,
                                    centre.y - kHalf * texture.y * scale.y + state.touchArea.top * scale.y,
                                    scale.x * state.touchArea.width, scale.y * state.touchArea.height};
    if (!hit.contains(pointer)) return false;
    // The pixel test runs last, and only for buttons that ignore transparent parts; for the others
    // the rectangle is enough.
    return !_ignore_trans || UIHitTest::OverOpaquePixel(info->texture.get(), hit, scale, pointer);
}

bool NButton::BacklogHasVoiceLine() {
    if (!BacklogShowing()) return false;
    return UiSide::Installed().VisibleVoiceLine(backlog_voice_idx).has_value();
}

bool NButton::OnClickableEvent(BtnState kind) {
    if (getRunState() != NRunState::alive) return false;
    if (triggerType == ButtonTrigger::backlog_voice_replay && !BacklogHasVoiceLine()) return false;
    const bool highlighted = IsHighlighted();
    // The image is set before the check for a repeated event, so a change of highlight shows even
    // when the event is the same. A highlighted button keeps its highlight image whatever the
    // pointer does.
    SetStateImage(highlighted ? BtnState::highlighted : kind);
    const BtnState previous = btn_state.getCurVal(true);
    if (kind == previous) return false;
    const UIBasicRes& resources = GetState().resources;
    switch (kind) {
        case BtnState::touched:
            // Only entering from outside sounds; returning to touched from pressed or clicked
            // stays silent.
            if (previous == BtnState::untouched && !highlighted) {
                StartUISound(getName(), L"vn_" + getName() + L"_touchedSound", resources.sound_touched);
            }
            break;
        case BtnState::pressed:
            if (!highlighted) StartUISound(getName(), L"vn_" + getName() + L"_clickedSound", resources.sound_clicked);
            break;
        case BtnState::clicked:
            // Clicks take effect on a highlighted button too; the highlight mutes only the sounds.
            ApplyClickToGroup(kind);
            ReleaseButtonWait();
            break;
        default: break;
    }
    btn_state.setCurVal(kind);
    return true;
}

bool NButton::IsHighlighted() {
    const tstring& condition = GetState().highlightCondition;
    if (condition.empty()) return false;
    // The comparison is exact: a result such as "1" or "True" does not highlight the button.
    return ScriptSide::Installed().EvalToStringFor(getName(), condition, _highlight_report) == kTrueText;
}

void NButton::SetStateImage(BtnState state) {
    const UIBasicRes& resources = GetState().resources;
    const tstring* image = nullptr;
    switch (state) {
        case BtnState::untouched: image = &resources.image_untouched; break;
        case BtnState::touched: image = &resources.image_touched; break;
        case BtnState::pressed: image = &resources.image_clicked; break;
        case BtnState::highlighted: image = &resources.image_highlighted; break;
        // A click has no image of its own, so the picture set on pressing stays.
        default: return;
    }
    auto& animation = GetState().GetComponent<CSpriteAnimationCtrl>();
    // Skipping the image already shown matters because Update comes through here every frame while
    // the button is highlighted.
    if (*image != animation.GetAnimName()) animation.loadTextureFromFile(*image);
}

tstring NButton::GroupOfName() {
    if (!CoreHelper::SysVars_Exists()) return {};
    const tstring& name = getName();
    for (const auto& [prefix, group] : CoreHelper::SysVars().btn_wait_group_prefixes.getCurVal(true)) {
        if (group.names.contains(name)) return prefix;
    }
    return {};
}

void NButton::ApplyClickToGroup(BtnState kind) {
    // Outside gameplay mode a click neither marks the group nor replays the voice.
    if (kind != BtnState::clicked || !CoreHelper::IsGameplayMode()) return;
    // The prefix is held as a copy, so it does not depend on the map that pushCurVal then gives
    // for writing.
    if (const tstring group = GroupOfName(); !group.empty()) {
        CoreHelper::SysVars().btn_wait_group_prefixes.pushCurVal()[group].one_clicked = true;
        GetState().GetComponent<CClickable>().state_forced = ClickableState::clicked_up;
    }
    if (triggerType == ButtonTrigger::backlog_voice_replay) ReplayBacklogVoice();
}

void NButton::ReleaseButtonWait() {
    const int parserId = GetState().GetComponent<CLocation>().GetData().parser_unique_id;
    const std::optional<tstring> prefix = UiSide::Installed().ButtonWaitPrefix(parserId);
    // No prefix means this parser has no wait to release, and an empty one accepts any button.
    // With the prefix "menu_", a click on "menu_ok" releases the wait and one on "item_1" does
    // not.
    if (!prefix || (!prefix->empty() && !NHelper::strContainsStrAtStart(getName(), *prefix))) return;
    // The event captures the parser id alone, so it can still run after the button is gone.
    EventFunction ef{EventKind::object_event, getName(),
                     [parserId] { UiSide::Installed().ReleaseButtonWait(parserId); }};
    PushEvent(std::move(ef), false);
}

void NButton::FollowBacklogVoiceLine() {
    UiSide& ui = UiSide::Installed();
    if (const auto line = ui.VisibleVoiceLine(backlog_voice_idx)) ui.FollowBacklogLine(*this, *line);
}

void NButton::ReplayBacklogVoice() {
    const auto line = UiSide::Installed().VisibleVoiceLine(backlog_voice_idx);
    if (!line) return;
    PushEvent(
        EventFunction{EventKind::general, tstring(), [line = *line] { UiSide::Installed().ReplayBacklogVoice(line); }},
        true);
}

void NButton::Update() {
    UpdateState();
    // Read before the highlight is applied, so it tells what the last recorded state was. When the
    // highlight has just ended, binding again restores the image and state that the pointer's
    // position calls for.
    const BtnState before = btn_state.getCurVal(true);
    const bool highlighted = IsHighlighted();
    if (highlighted) OnClickableEvent(BtnState::highlighted);
    if (before == BtnState::highlighted && !highlighted) BindClickable();
    if (triggerType == ButtonTrigger::backlog_voice_replay && BacklogShowing()) FollowBacklogVoiceLine();
}

void NButton::Render() {
    if (triggerType == ButtonTrigger::backlog_voice_replay) {
        if (!BacklogHasVoiceLine()) return;
        // Followed again right before drawing, so the button is placed by the line visible at this
        // moment rather than at the last update.
        FollowBacklogVoiceLine();
    }
    sprite_buffer->Render(*this);
}

void NButton::Release() {
    // The name leaves its group before the base release; the group itself and its clicked mark
    // remain for the other buttons.
    if (const tstring group = GroupOfName(); !group.empty()) {
        CoreHelper::SysVars().btn_wait_group_prefixes.pushCurVal()[group].names.erase(getName());
    }
    StateObj<sButton>::Release();
}

}  // namespace tdl
