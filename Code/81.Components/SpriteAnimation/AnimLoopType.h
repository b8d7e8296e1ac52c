#pragma once

#include <cstdint>

namespace tdl {

// How an animation goes on past its last frame.
enum class AnimLoopType : std::int32_t {
    ONCE = 0,                   // stays on the last frame
    REPEAT = 1,                 // starts again at frame 0
    REPEAT_BACK_AND_FORTH = 2,  // runs back to frame 0, then forward again
};

}  // namespace tdl
