#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "81.Components/Component.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The tile state of an object that stands and walks on a tile map: its tile, the route it
// is walking, the way it faces, its offset from the tile's centre and the line it runs
// when a movement ends.
class CTileConfiguration : public CComponent {
public:
    using Tile = CoreMath::Vector2<int>;

    // Where the object faces.
    enum Direction : std::int32_t {
        kFacingNone = 0,
        kFacingSmallerX = 1,
        kFacingLargerX = 2,
        kFacingSmallerY = 3,
        kFacingLargerY = 4,
    };

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CTileConfiguration>(*this); }
    void SaveToData(pugi::xml_node& components) const override;

    Tile GetCurrentTileXY() const { return current_tile_x_y; }
    void SetCurrentTileXY(const Tile& tile) { current_tile_x_y = tile; }
    // Runs the command after movement for the owner, through the base parser (after the
    // frame in play mode); the command stays for the next movement.
    void ExecuteCommandAfterMovement();

    // A configuration with the saved values (missing ones read 0 or empty); null, after a
    // failed check, for an element of another name or a route with a child other than
    // "node".
    static std::unique_ptr<CTileConfiguration> CreateFromData(const pugi::xml_node& component_node);

    std::deque<Tile> destination_route;  // nearest first
    std::int32_t direction = kFacingNone;
    Tile offset_from_tile_center;  // pixels between the position and the tile's centre
    Tile current_tile_x_y;
    tstring command_after_movement;
    std::uint64_t command_after_movement_macros_seen = 0;  // the latest line macro when it was kept
};

}  // namespace tdl
