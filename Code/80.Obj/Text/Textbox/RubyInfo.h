#pragma once

#include <memory>
#include <optional>

#include "90.Utility/tstring.h"

namespace tdl {

class NTextbox;

// One ruby annotation of a text box: the reading shown beside a run of base characters.
struct RubyInfo {
    // The base text, filled when the markup's tag pair closes.
    tstring word;
    tstring ruby;
    // Index in the box's text of the first and the last base character; -1 until known.
    int start_idx = -1;
    int end_idx = -1;
    // Position across the writing direction given by the markup instead of the computed one.
    std::optional<int> absolute_offset;
    // Path text of the reading's font, when the markup names one.
    tstring custom_font;
    // The small text box that shows the reading.
    std::shared_ptr<NTextbox> ruby_textbox;
};

}  // namespace tdl
