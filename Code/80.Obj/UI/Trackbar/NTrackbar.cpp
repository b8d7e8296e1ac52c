/*
 * Runs a slider in both directions between a pointer, a bound number and a ball sprite. Creation
 * fills the state and then calls Init, which checks the variable, loads the ball's image and binds
 * the clickable's callbacks. While the ball is pressed or held, the callbacks turn the pointer's
 * place on the track into a value and write it out. Update later reads the value back and moves
 * the ball, so the variable, not the ball, holds the slider's position. The name "vn_backlog_pos"
 * takes a separate path to the backlog's scroll position.
 */
#include "80.Obj/UI/Trackbar/NTrackbar.h"

#include <algorithm>

#include "80.Obj/00/UiSide.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "80.Obj/UI/UIHitTest.h"
#include "80.Obj/UI/UISound.h"
#include "81.Components/Clickable/CClickable.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// This name bypasses the variable lookup in CheckTrackVar and is read and written through the
// backlog calls of UiSide instead.
constexpr wchar_t kBacklogPosition[] = L"vn_backlog_pos";
constexpr float kHalf = 0.5f;
// Transform scales are in percent: 150 divided by this draws at 1.5 times the size.
constexpr float kPercent = 100.f;

// Where `a` lies between `start` and `end`, 0 to 1; 0 when they are equal, so an empty track
// or range gives its first end and never a number that is none.
float Fraction(double a, double start, double end) {
    if (start == end) return 0.f;
    return static_cast<float>(std::clamp((a - start) / (end - start), 0.0, 1.0));
}

NumberVariable ReadNumber(const tstring& name) { return UiSide::Installed().ReadNumber(name); }

}  // namespace

sTrackbar::sTrackbar() {
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CTransform>();
    EmplaceComponent<CColour>();
    EmplaceComponent<CClickable>();
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
}

NTrackbar::NTrackbar(const tstring& name) : StateObj<sTrackbar>(NType::trackbar, name) {}

NTrackbar::~NTrackbar() = default;

std::shared_ptr<NTrackbar> NTrackbar::Create(const tstring& name, int x, int y, int r, bool is_horizontal, int length,
                                             const tstring& trackVarName, int rangeStart, int rangeEnd,
                                             const UIBasicRes& resources, int cameraRelationship) {
    auto trackbar = std::make_shared<NTrackbar>(name);
    sTrackbar& state = trackbar->GetState();
    CTransform& transform = state.GetComponent<CTransform>();
    transform.SetXY({static_cast<float>(x), static_cast<float>(y)});
    transform.SetR(static_cast<float>(r));
    state.GetComponent<CRenderable>()._camera_relationship = static_cast<CameraRelationship>(cameraRelationship);
    state.is_horizontal = is_horizontal;
    state.trackVarName = trackVarName;
    // The order is kept even when the start is the larger value: that is what marks a reversed
    // slider for setTrackballVal and UpdateTrackballVal.
    state.trackVarRange = {rangeStart, rangeEnd};
    // The track starts at the trackbar's own coordinate on its axis: a horizontal one at x = 100
    // with length 300 runs from 100 to 400.
    const int start = is_horizontal ? x : y;
    state.position_range = {start, start + length};
    state.resources = resources;
    if (!trackbar->Init()) return nullptr;
    return trackbar;
}

// Needs the variable name, both ranges and the resources in the state already. The image is loaded
// before the size is read, because the ball's origin and offset come from the texture.
bool NTrackbar::Init() {
    if (!CheckTrackVar()) return false;
    _trackball = std::make_shared<NSprite>(NType::cg, tstring());
    if (!UpdateClickableState(0)) return false;
    NState_Abstract& ball = _trackball->GetAbstractState();
    if (const auto info = ball.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo()) {
        const CoreMath::Vector2<float> size{static_cast<float>(info->render_size.x),
                                            static_cast<float>(info->render_size.y)};
        CTransform& transform = ball.GetComponent<CTransform>();
        // Ball coordinates are relative to the trackbar, so minus half the size puts the ball's
        // centre on the trackbar's position: a 40 by 20 image goes to (-20, -10).
        transform.SetXY({-kHalf * size.x, -kHalf * size.y});
        transform.SetSizeAndCenterOrigin(size);
        transform.SetR(0.f);
    }
    sTrackbar& state = GetState();
    ball.GetComponent<CRenderable>()._camera_relationship = state.GetComponent<CRenderable>()._camera_relationship;
    CClickable& clickable = state.GetComponent<CClickable>();
    // The callbacks hold a bare pointer to this trackbar, so they must not be called after it is
    // destroyed.
    clickable.SetHitTestFunc([this] { return BallHitTest(); });
    clickable.SetHoldOutside(1);
    clickable.SetOnTouchExitFunc([this] { UpdateClickableState(0); });
    clickable.SetOnTouchStartFunc([this] { UpdateClickableState(1); });
    // Pressing writes the value at once, without waiting for a drag. The ball is not moved here;
    // the next UpdateTrackballVal does that.
    clickable.SetOnPressedFunc([this] {
        setTrackballVal();
        UpdateClickableState(2);
    });
    clickable.SetOnHeldFunc([this] {
        setTrackballVal();
        UpdateClickableState(3);
    });
    clickable.SetOnClickedUpFunc([this] { UpdateClickableState(4); });
    clickable.SetScreenSpaceName(state.GetComponent<CLocation>().GetData().screenspace_name);
    // Places the ball for its first frame, and lets Init fail if the value cannot be read.
    return UpdateTrackballVal();
}

bool NTrackbar::CheckTrackVar() {
    const tstring& name = GetState().trackVarName;
    if (name == kBacklogPosition) return true;
    const NumberVariable variable = ReadNumber(name);
    if (variable.number) return true;
    LogOrPrint(
        fmt::format(L"(ExecuteTrackbar) var:'{}' {}!", name, variable.exists ? L"is not a number" : L"doesn't exist"),
        LOG_ERROR);
    return false;
}

void NTrackbar::SetIgnoreTransparentPixels(bool ignore) {
    GetState(NStateGetMethod::PUSH).ignore_transparent_pixels = ignore;
}

// States 0 and 1 have their own images; 2 (pressed), 3 (held) and 4 (released) share the clicked
// one. An image that fails to load returns false before a sound is started.
bool NTrackbar::UpdateClickableState(int state) {
    sTrackbar& current = GetState();
    const UIBasicRes& resources = current.resources;
    const tstring* image = &resources.image_clicked;
    const tstring* sound = nullptr;
    switch (state) {
        case 0: image = &resources.image_untouched; break;
        case 1:
            image = &resources.image_touched;
            // The touch sound needs a previous state of none, so returning to "touched" from
            // another state, such as after a click, stays silent.
            if (current.GetComponent<CClickable>().state_prev == ClickableState::none) sound = &resources.sound_touched;
            break;
        case 2: sound = &resources.sound_clicked; break;
        default: break;
    }
    if (!_trackball->GetAbstractState().GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(*image)) return false;
    if (sound) StartUISound(getName(), L"vn_" + getName() + L"_sound", *sound);
    return true;
}

// Maps the pointer to a value. On a track from 100 to 300, a pointer at 150 gives t = 0.25; the
// range 0 to 80 then yields 20, and the reversed range 80 to 0 yields 80 * 0.75 = 60.
void NTrackbar::setTrackballVal() {
    const sTrackbar& state = GetState();
    const CoreMath::Vector2<float> pointer = UIHitTest::PointerPosition();
    const float t =
        Fraction(state.is_horizontal ? pointer.x : pointer.y, state.position_range.x, state.position_range.y);
    const CoreMath::Vector2<int>& range = state.trackVarRange;
    const auto lo = static_cast<float>(std::min(range.x, range.y));
    const auto hi = static_cast<float>(std::max(range.x, range.y));
    const float along = range.x > range.y ? 1.f - t : t;
    const float value = lo + (hi - lo) * along;
    UiSide& ui = UiSide::Installed();
    // The backlog takes the fraction of the track itself, so the value range plays no part in what
    // is written.
    if (state.trackVarName == kBacklogPosition) {
        ui.SetBacklogScrollPosition(t);
        return;
    }
    const bool written = ui.WriteNumber(state.trackVarName, value);
    TDL_CHECK_AS_IN(written, "var_val && var_val->IsNumber()", "setTrackballVal");
}

// The way back from setTrackballVal. The value 60 in the range 80 to 0 is 0.75 of the sorted
// range, flipped to 0.25; on a horizontal track of length 200 that is 50, and a ball 40 wide gets
// x = 50 - 20 = 30.
bool NTrackbar::UpdateTrackballVal() {
    const sTrackbar& state = GetState();
    const CoreMath::Vector2<int>& range = state.trackVarRange;
    const int lo = std::min(range.x, range.y);
    const int hi = std::max(range.x, range.y);
    float ratio = 0.f;
    if (state.trackVarName == kBacklogPosition) {
        ratio = UiSide::Installed().BacklogScrollPosition();
    } else {
        const NumberVariable variable = ReadNumber(state.trackVarName);
        if (!TDL_CHECK_AS_IN(variable.number.has_value(), "var_val && var_val->IsNumber()", "UpdateTrackballVal")) {
            return false;
        }
        ratio = Fraction(*variable.number, lo, hi);
    }
    if (range.x > range.y) ratio = 1.f - ratio;
    // Fraction is already clamped, but the backlog position arrives unchecked and needs this to
    // keep the ball on the track.
    const float t = std::clamp(ratio, 0.f, 1.f);
    CTransform& ball = _trackball->GetAbstractState().GetComponent<CTransform>();
    const auto info = _trackball->GetAbstractState().GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    const float width = info ? static_cast<float>(info->render_size.x) : 0.f;
    const float along = static_cast<float>(state.position_range.y - state.position_range.x) * t - kHalf * width;
    const auto xy = ball.GetXY();
    ball.SetXY(state.is_horizontal ? CoreMath::Vector2<float>{along, xy.y} : CoreMath::Vector2<float>{xy.x, along});
    return true;
}

// Refuses the pointer while the trackbar has tweens or is dying, so a moving or vanishing slider
// cannot be grabbed. The pixel test runs last, after the cheaper rectangle test.
bool NTrackbar::BallHitTest() {
    sTrackbar& state = GetState();
    if (state.GetComponent<CTweenCtrl>().HasTweens() || isDeadOrDying()) return false;
    NState_Abstract& ball = _trackball->GetAbstractState();
    const auto info = ball.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional();
    if (!info || !info->texture) return false;
    const CoreMath::Vector2<int> size = info->texture->getTextureSize();
    // The scale comes from the trackbar, not the ball: at 150 percent a texture 40 wide covers 60,
    // and around a centre of 200 the hit area spans 170 to 230.
    const auto scale3 = state.GetComponent<CTransform>().GetScale();
    const CoreMath::Vector2<float> scale{scale3.x / kPercent, scale3.y / kPercent};
    const auto centre = ball.GetComponent<CTransform>().GetCenterWorldXYR();
    const CoreMath::Vector2<float> extent{static_cast<float>(size.x) * scale.x, static_cast<float>(size.y) * scale.y};
    const CoreMath::Rect<float> hit{centre.x - kHalf * extent.x, centre.y - kHalf * extent.y, extent.x, extent.y};
    const CoreMath::Vector2<float> pointer = UIHitTest::PointerPosition();
    if (!hit.contains(pointer)) return false;
    return !state.ignore_transparent_pixels || UIHitTest::OverOpaquePixel(info->texture.get(), hit, scale, pointer);
}

// The ball is a child of the trackbar's node just for its three passes, which lets it take its
// place from the parent. It must still be the last child when PopLastChild runs, or another child
// would be removed. The ball is placed after UpdateState, so it follows the value as it stands
// then.
void NTrackbar::Update() {
    CNode& node = GetState().GetComponent<CNode>();
    if (!TDL_CHECK_AS_IN(node.AddChild(_trackball), "mynode.AddChild(_trackball)", "Update")) return;
    _trackball->Update_FirstDFS();
    _trackball->UpdateDFS();
    _trackball->Update_LastDFS();
    node.PopLastChild();
    UpdateState();
    UpdateTrackballVal();
}

void NTrackbar::Render() {
    // The ball is no longer in the node tree at this point, so it is drawn by hand. It is null
    // until Init has made it.
    if (_trackball) _trackball->RenderIfAlive();
}

}  // namespace tdl
