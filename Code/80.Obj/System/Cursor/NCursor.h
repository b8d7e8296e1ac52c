#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "90.Utility/Math/Vector2.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;

// The cursor's state at a script line: its image, placed in screen coordinates.
class sCursor : public NState_Abstract {
public:
    sCursor();
};

// The mouse pointer "vn_mousecursor": it follows the pointer every frame. Without an image
// the platform's own pointer shows; with one, the platform pointer hides and the image is
// drawn on top of everything. It hides after the pointer rested for the system setting
// mouseCursorAutoHide_ms and shows again at the next movement. Saved beside the scene, as a
// system object of the story state.
class NCursor : public StateObj<sCursor> {
public:
    static constexpr const wchar_t* kName = L"vn_mousecursor";

    NCursor();
    ~NCursor() override;

    static std::shared_ptr<NCursor> Create();
    // A cursor from its saved "obj" element; none after a failed check.
    static std::shared_ptr<NCursor> CreateFromData(const pugi::xml_node& obj_node);

    // The image (an image under "Images/" or an animation) from the current line on; "none"
    // takes it away. False when the image does not load (the loader logs why).
    bool SetImage(const tstring& image);

    void Update() override;
    void Render() override;
    // The cursor is never part of a save screenshot.
    bool PassesRenderFilter() override { return false; }

    // The pointer in game coordinates.
    static CoreMath::Vector2<float> GetMousePosition();
    // False once the pointer rested long enough to hide the cursor.
    bool IsVisible() const { return _visible; }

private:
    std::shared_ptr<CSpriteBuffer> _sprite_buffer;
    bool _visible = true;
    float _idle_ms = 0.f;
};

}  // namespace tdl
