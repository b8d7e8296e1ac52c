/*
 * Keeps the cursor object on the pointer and decides whether the platform's pointer, the cursor's
 * image or neither is shown. Update compares the pointer with the position stored in the
 * transform, counts the resting time and sets the visible flag; Render reads that flag and draws.
 * Both leave the transform at the pointer position, which the next Update relies on to detect a
 * movement.
 */
#include "80.Obj/System/Cursor/NCursor.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/NonDestroyable/CNonDestroyable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"

namespace tdl {

namespace {

using Vec2 = CoreMath::Vector2<float>;

// Does nothing when there is no core state or no application, as can happen when the destructor
// calls it late.
void ShowSystemCursor(bool show) {
    const CoreState* core = CoreState::Current();
    if (core && core->App()) core->App()->ShowSystemCursor(show);
}

// While a tween moves the cursor, the pointer's own movement neither moves nor hides it.
bool TweensRunning(sCursor& state) { return state.GetComponent<CTweenCtrl>().HasTweens(); }

float DeltaUpdateMs() { return static_cast<float>(SceneSide::Installed().UpdateDeltaMs()); }

// A result of 0 or less turns automatic hiding off; that is also the answer while no system
// variables exist.
std::int32_t AutoHideMs() {
    return CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().mouseCursorAutoHide_ms.getCurVal(true) : 0;
}

}  // namespace

sCursor::sCursor() {
    EmplaceComponent<CNonDestroyable>();
    EmplaceComponent<CRenderable>()->_camera_relationship = CameraRelationship::on_camera;
    EmplaceComponent<CSpriteAnimationCtrl>();
    EmplaceComponent<CTransform>();
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CMask>();
}

NCursor::NCursor() : StateObj<sCursor>(NType::sysMouseCursor, kName) { MakePermanent(); }

NCursor::~NCursor() {
    // The platform pointer comes back with the last cursor.
    ShowSystemCursor(true);
}

std::shared_ptr<NCursor> NCursor::Create() {
    auto cursor = std::make_shared<NCursor>();
    cursor->_sprite_buffer = std::make_shared<CSpriteBuffer>();
    return cursor;
}

Vec2 NCursor::GetMousePosition() { return SceneSide::Installed().PointerPosition(); }

bool NCursor::SetImage(const tstring& image) {
    sCursor& state = GetState(NStateGetMethod::PUSH);
    CSpriteAnimationCtrl& animation = state.GetComponent<CSpriteAnimationCtrl>();
    // The word "none" clears the texture and sets the region to the full 0 to 1 range.
    if (image == L"none") return animation.SetTexture(nullptr, CoreMath::Rect<float>(0.f, 0.f, 1.f, 1.f));
    if (!animation.loadTextureFromFile(image)) return false;
    // The transform's size changes only when the loaded image reports its texture info; otherwise
    // the earlier size stays.
    if (const std::optional<TextureInfo> info = animation.GetCurrentTextureInfo()) {
        const Vec2 size(static_cast<float>(info->render_size.x), static_cast<float>(info->render_size.y));
        state.GetComponent<CTransform>().SetSizeAndCenterOrigin(size);
    }
    return true;
}

void NCursor::Update() {
    UpdateState();
    sCursor& state = CurrentState();
    CTransform& transform = state.GetComponent<CTransform>();
    const Vec2 position = GetMousePosition();
    const Vec2 current = transform.GetXY();
    if (!TweensRunning(state)) {
        // A NaN counts as a movement.
        const bool moved = !(position.x == current.x) || !(position.y == current.y);
        // Any movement restarts the count and shows the cursor again. With a setting of 3000 and
        // updates of 16 ms, 187 resting updates give 2992 and the 188th gives 3008, which hides
        // it. Once hidden, the count stops until the next movement.
        if (moved) {
            _idle_ms = 0.f;
            _visible = true;
        } else if (const std::int32_t hideMs = AutoHideMs(); hideMs > 0 && _visible) {
            _idle_ms += DeltaUpdateMs();
            if (_idle_ms >= static_cast<float>(hideMs)) _visible = false;
        }
    }
    transform.SetXY(position);
}

void NCursor::Render() {
    sCursor& state = CurrentState();
    if (!state.GetComponent<CRenderable>().IsRenderable()) return;
    const Vec2 position = GetMousePosition();
    const std::optional<TextureInfo> info = state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional();
    const bool hasImage = info && info->texture;
    // The platform pointer shows only without an image, so the two are not seen together; after
    // the resting time neither is shown.
    ShowSystemCursor(!hasImage && _visible);
    CTransform& transform = state.GetComponent<CTransform>();
    if (hasImage && _visible && _sprite_buffer) {
        const CoreMath::Vector2<int> size = info->texture->getTextureSize();
        // Shifts the drawing by half the texture on both axes: a 32 x 32 image with the pointer at
        // (100, 50) is placed at (84, 34).
        transform.SetXY(
            {position.x - static_cast<float>(size.x) * 0.5f, position.y - static_cast<float>(size.y) * 0.5f});
        transform.InvalidateWorldCache();
        _sprite_buffer->Render(*this);
    }
    // Undoes the shift. Left in place, it would look like a pointer movement to the next Update,
    // and the resting time would never build up.
    transform.SetXY(position);
    transform.InvalidateWorldCache();
}

}  // namespace tdl
