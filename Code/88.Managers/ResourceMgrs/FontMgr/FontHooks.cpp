/*
 * Forwards font requests to one process-wide hook, so callers get a null font while none is
 * installed.
 */
#include "88.Managers/ResourceMgrs/FontMgr/FontHooks.h"

namespace tdl {

FontHooks& FontHooks::Installed() {
    static FontHooks hooks;
    return hooks;
}

std::shared_ptr<Font> FontHooks::GetFont(const NFilepath& path, StreamLifetime lifetime) {
    const auto& get = Installed().getResource;
    return get ? get(path, lifetime) : nullptr;
}

}  // namespace tdl
