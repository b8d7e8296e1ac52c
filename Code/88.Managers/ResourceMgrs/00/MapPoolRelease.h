#pragma once

#include <string_view>

#include "90.Utility/Singleton/InstalledSide.h"

namespace tdl {

// The tile-map pool holds the map component its objects share, so it sits above the other
// pools; the release of unused resources asks it through this to let its unused maps go
// before the textures they hold. The pool installs itself for its life; without one there
// is no map to release.
class MapPoolRelease : public InstalledSide<MapPoolRelease> {
public:
    static constexpr const char* kMissingCheck = "MapPoolRelease installed";
    static constexpr std::string_view kMissingInfo{};

    virtual void ReleaseUnusedMaps(bool force) = 0;

protected:
    ~MapPoolRelease() = default;
};

}  // namespace tdl
