#pragma once

#include <cstdint>

namespace tdl {

// The value sets of the system settings. Saves and commands store them as plain numbers,
// so every byte value may turn up; readers compare with the named values they care about.

// How text is read.
enum class TextReadMethod : std::uint8_t {
    normal = 0,
    automatic = 1,
    skip = 2,
};

// Texture filtering; anything but smooth is unsmoothed.
enum class ImageQuality : std::uint8_t {
    nearest = 0,
    smooth = 1,
};

// When the parser waits by itself after text.
enum class TextAutoWaitMethod : std::uint8_t {
    none = 0,
    every_line = 1,  // after every text line shown
    blank_line = 2,  // at an empty text line that does not follow another one
};

// Whether rollback points are added by themselves.
enum class RollbackPointAutoAdd : std::uint8_t {
    none = 0,
    on_text_wait = 1,  // each time the text display makes the parser wait
};

// How the text stored with a save slot is prepared.
enum class SaveTextMethod : std::uint8_t {
    line_breaks_to_spaces = 0,
    unchanged = 1,  // and every other value
};

}  // namespace tdl
