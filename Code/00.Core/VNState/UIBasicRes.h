#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

// The default images and sounds of UI elements (buttons, trackbars, the backlog's controls).
struct UIBasicRes {
    tstring image_untouched;
    tstring image_touched;
    tstring image_clicked;
    tstring sound_touched;
    tstring sound_clicked;
    tstring image_highlighted;
    tstring image_disabled;

    friend bool operator==(const UIBasicRes&, const UIBasicRes&) = default;
};

}  // namespace tdl
