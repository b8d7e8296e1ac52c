#include "88.Managers/ObjMgr/ObjHelper.h"

#include <fmt/core.h>

#include <array>

#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

tstring ntype2str(const NType& type) {
    // ORDER: NType
    static constexpr std::array<const wchar_t*, 42> kNames = {
        L"undefined",
        L"all",
        L"root",
        L"axes",
        L"empty",
        L"cg",
        L"bg",
        L"model",
        L"face",
        L"text",
        L"textbox",
        L"button",
        L"sound_effect",
        L"sound_voice",
        L"sound_bgvoice",
        L"sound_sync",
        L"sound_checker",
        L"movie",
        L"particle",
        L"particle_maker",
        L"trackbar",
        L"timer",
        L"var_checker",
        L"mask",
        L"nine_cg",
        L"flow_cg",
        L"sound_cg",
        L"light",
        L"tilemap",
        L"tilemap_layer",
        L"tilemap_cg",
        L"tilemap_char",
        L"collider_rect",
        L"terrain",
        L"state_loop",
        L"sysCamera",
        L"sysBacklog",
        L"sysBacklogTextbox",
        L"sysBackgroundMusic",
        L"sysMouseCursor",
        L"sysSkybox",
        L"variable",
    };
    static_assert(kNames.size() == static_cast<std::size_t>(NType::variable) + 1);
    const auto value = static_cast<std::size_t>(type);
    if (value < kNames.size()) return kNames[value];
    TDL_CHECK_INFO(false, fmt::format("missing ntype: {}", value));
    return L"undefined";
}

}  // namespace tdl
