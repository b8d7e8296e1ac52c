#pragma once

#include <cstdint>

namespace tdl {

// How one save is kept: as a slot file (with a screenshot beside it when asked) or in
// memory as a rollback point, which writes no file of any kind.
struct SaveDataOptions {
    bool take_screenshot = false;
    std::int32_t screenshot_width = 0;  // pixels
    std::int32_t screenshot_height = 0;
    bool in_memory = false;
};

}  // namespace tdl
