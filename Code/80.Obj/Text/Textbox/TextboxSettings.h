#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

#include "81.Components/Colour/GradientColour.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"

namespace tdl {

// A text-table row the text of a box came from.
struct TableTextInfo {
    tstring filepath_from_tdl_top;
    int row_number = 0;
};

// The layout, reveal and bookkeeping settings of a text box's state, copied as a whole.
struct TextboxSettings {
    // Box size in pixels; 0 or less is unlimited in that direction.
    int width = 0;
    int height = 0;
    // 0 start, 1 centre, 2 end of the line (the column in vertical text).
    int textAlignment = 0;
    std::optional<int> textSpeed;
    int textFlowStrength = 8;
    bool repeat_display = false;
    bool text_speed_follow_auto = false;
    bool ignoreOverflow = false;
    bool wordWrap = false;
    bool textVertical = false;
    int max_letters = -1;
    std::optional<int> textLineSize;
    // With 1 the outline pass of every glyph is drawn before the glyphs.
    int textShadow = 1;
    std::unordered_set<wchar_t> auto_indent_chars;
    int auto_indent_offset = 0;
    int auto_indent_offset_extra = 0;
    std::unordered_set<wchar_t> disallow_start_chars;
    std::unordered_set<wchar_t> disallow_end_chars;
    CoreMath::Vector2<int> extra_spacing;
    int read_transition_dest_alpha = 255;
    int read_transition_ms = 0;
    std::vector<TableTextInfo> table_text_infos;
    tstring text_overflow_next;
    bool cur_text_is_from_skippable_line = false;
    std::optional<GradientColour> colour_skippable;
};

}  // namespace tdl
