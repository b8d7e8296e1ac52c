/*
 * Scans the skins for the longest joint list, skipping unloaded ones; with no loaded skin it gives
 * 0.
 */
#include "Platform/Media/CpuModel.h"

#include <algorithm>

namespace tdl::platform {

std::uint32_t CpuModel::MaxSkinJoints() const {
    std::uint32_t most = 0;
    for (const auto& skin : skins) {
        if (skin.loaded) most = std::max(most, static_cast<std::uint32_t>(skin.joints.size()));
    }
    return most;
}

}  // namespace tdl::platform
