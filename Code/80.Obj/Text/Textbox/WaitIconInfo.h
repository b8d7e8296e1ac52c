#pragma once

#include <memory>

#include "90.Utility/Math/Vector2.h"

namespace tdl {

class NObj;

// An icon shown while the text box waits for the reader.
struct WaitIconInfo {
    // 0: after the last glyph plus `offset`; 1: at `offset` in the box's coordinates.
    int position_type = 0;
    CoreMath::Vector2<float> offset;
    // The image object that shows the icon; none when its picture did not load.
    std::shared_ptr<NObj> icon;
};

}  // namespace tdl
