#include <algorithm>
#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/CoreVars.h"
#include "00.Core/HostApp.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "90.Utility/Check/FailedCheck.h"

// What the rest of the engine reads of the input: the key records, the pointer, the wheel,
// and the mapping between window pixels and game coordinates.

namespace tdl {

namespace {

// The game picture fitted into the window: scale and whole-pixel offsets of the bars.
struct Letterbox {
    float scale = 1.f;
    CoreMath::Vector2<float> offset;
};

// None while the window or the game has no size yet (a minimised window, a game not sized).
std::optional<Letterbox> CurrentLetterbox() {
    const CoreState* core = CoreState::Current();
    if (!core || !core->App()) return std::nullopt;
    CoreMath::Vector2<int> window;
    core->App()->GetWindowSize(window);
    const CoreMath::Vector2<int> game = CoreHelper::CoreVars().viewportSize;
    if (window.x <= 0 || window.y <= 0 || game.x <= 0 || game.y <= 0) return std::nullopt;
    const float W = static_cast<float>(window.x);
    const float H = static_cast<float>(window.y);
    const float w = static_cast<float>(game.x);
    const float h = static_cast<float>(game.y);
    const float sx = W / w;
    const float sy = H / h;
    Letterbox box;
    box.scale = std::min(sx, sy);
    if (sx > sy) {
        box.offset.x = std::trunc((W - w * sy) * 0.5f);
    } else {
        box.offset.y = std::trunc((H - h * sx) * 0.5f);
    }
    return box;
}

}  // namespace

TdlKeyStateInfo& CInputMgr::GetTdlKeyStateInfo(const tstring& name) {
    const auto iter = CurFrameData().tdlkey_states.find(name);
    if (!TDL_CHECK(iter != CurFrameData().tdlkey_states.end())) {
        _no_key = TdlKeyStateInfo();
        return _no_key;
    }
    return iter->second;
}

std::optional<TdlKeyStateInfo> CInputMgr::FindTdlKeyStateInfo(const tstring& name) const {
    const auto found = _data.tdlkey_states.find(name);
    if (found == _data.tdlkey_states.end()) return std::nullopt;
    return found->second;
}

CoreMath::Vector2<float> CInputMgr::TdlToWindowPosition(CoreMath::Vector2<float> position) {
    const std::optional<Letterbox> box = CurrentLetterbox();
    if (!box) return position;
    return {box->scale * position.x + box->offset.x, box->scale * position.y + box->offset.y};
}

CoreMath::Vector2<float> CInputMgr::WindowToTdlPosition(CoreMath::Vector2<float> position) {
    const std::optional<Letterbox> box = CurrentLetterbox();
    if (!box) return position;
    return {(position.x - box->offset.x) / box->scale, (position.y - box->offset.y) / box->scale};
}

}  // namespace tdl
