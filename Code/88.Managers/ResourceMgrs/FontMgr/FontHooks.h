#pragma once

#include <functional>
#include <memory>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"

namespace tdl {

class Font;

// How objects reach the font pool above them: the font manager installs it while it exists.
// Left empty, no font comes back.
struct FontHooks {
    // The pooled font of a path (empty on failure, logged).
    std::function<std::shared_ptr<Font>(const NFilepath& path, StreamLifetime lifetime)> getResource;

    // The shared font of `path`, or none without a font manager.
    static std::shared_ptr<Font> GetFont(const NFilepath& path, StreamLifetime lifetime);

    // The process-wide hooks; core thread only.
    static FontHooks& Installed();
};

}  // namespace tdl
