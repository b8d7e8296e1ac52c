#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// The kind of a scene object. Save files store the number ("nType"), so the values are
// fixed; the enumerators are the kinds' built-in script names.
enum class NType : std::uint8_t {
    undefined = 0,
    all = 1,
    root = 2,
    axes = 3,
    empty = 4,
    cg = 5,
    bg = 6,
    model = 7,
    face = 8,
    text = 9,
    textbox = 10,
    button = 11,
    sound_effect = 12,
    sound_voice = 13,
    sound_bgvoice = 14,
    sound_sync = 15,
    sound_checker = 16,
    movie = 17,
    particle = 18,
    particle_maker = 19,
    trackbar = 20,
    timer = 21,
    var_checker = 22,
    mask = 23,
    nine_cg = 24,
    flow_cg = 25,
    sound_cg = 26,
    light = 27,
    tilemap = 28,
    tilemap_layer = 29,
    tilemap_cg = 30,
    tilemap_char = 31,
    collider_rect = 32,
    terrain = 33,
    state_loop = 34,
    sysCamera = 35,
    sysBacklog = 36,
    sysBacklogTextbox = 37,
    sysBackgroundMusic = 38,
    sysMouseCursor = 39,
    sysSkybox = 40,
    variable = 41,
};

// "NType::cg"; a number without a name prints as "NType(42)".
std::string ToString(NType value);
// The kind's name as scripts and saves write it ("cg"); empty for a value without one.
std::string_view NTypeName(NType value);

}  // namespace tdl
