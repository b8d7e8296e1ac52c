#pragma once

#include <cstdint>
#include <memory>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/Math/Rect.h"
#include "90.Utility/tstring.h"

namespace tdl {

class Texture;

// One frame of an animation: its picture and how long it shows.
struct AnimFrame {
    NFilepath filepath;
    std::shared_ptr<Texture> texture_cached;  // none when the frame is fetched each time it shows
    CoreMath::Rect<float> texture_region;     // in texture coordinates
    tstring duration_text;                    // an expression, evaluated each time the frame starts
    std::int32_t duration_multiplier = 1;
};

}  // namespace tdl
