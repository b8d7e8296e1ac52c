#include "80.Obj/00/NType.h"

#include <cstdint>

namespace tdl {

namespace {

constexpr EnumName kNTypeNames[] = {
    {0, "undefined"},
    {1, "all"},
    {2, "root"},
    {3, "axes"},
    {4, "empty"},
    {5, "cg"},
    {6, "bg"},
    {7, "model"},
    {8, "face"},
    {9, "text"},
    {10, "textbox"},
    {11, "button"},
    {12, "sound_effect"},
    {13, "sound_voice"},
    {14, "sound_bgvoice"},
    {15, "sound_sync"},
    {16, "sound_checker"},
    {17, "movie"},
    {18, "particle"},
    {19, "particle_maker"},
    {20, "trackbar"},
    {21, "timer"},
    {22, "var_checker"},
    {23, "mask"},
    {24, "nine_cg"},
    {25, "flow_cg"},
    {26, "sound_cg"},
    {27, "light"},
    {28, "tilemap"},
    {29, "tilemap_layer"},
    {30, "tilemap_cg"},
    {31, "tilemap_char"},
    {32, "collider_rect"},
    {33, "terrain"},
    {34, "state_loop"},
    {35, "sysCamera"},
    {36, "sysBacklog"},
    {37, "sysBacklogTextbox"},
    {38, "sysBackgroundMusic"},
    {39, "sysMouseCursor"},
    {40, "sysSkybox"},
    {41, "variable"},
};

}  // namespace

std::string ToString(NType value) { return EnumText("NType", kNTypeNames, static_cast<std::int64_t>(value)); }

std::string_view NTypeName(NType value) { return FindEnumName(kNTypeNames, static_cast<std::int64_t>(value)); }

}  // namespace tdl
