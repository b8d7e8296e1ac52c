#pragma once

#include <optional>

#include "81.Components/Buffers/CFaceBuffer.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The state of the markup scanner over one layout run. One tag is open at a time: a style
// tag changes the characters up to the next closing tag.
struct MarkupScanner {
    // An opening tag has started and its closing ">" has not been seen.
    bool in_tag = false;
    // A closing tag has started and not ended.
    bool in_closing_tag = false;
    // The characters of the opening tag being read, between "<" and ">".
    tstring tag_text;
    // The glyph settings of the characters inside the current tag pair.
    std::optional<CFaceBuffer> pending_style;
};

}  // namespace tdl
