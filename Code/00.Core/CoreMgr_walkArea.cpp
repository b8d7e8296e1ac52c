#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "00.Core/CoreMgr.h"
#include "80.Obj/Model/NModel.h"
#include "80.Obj/Tilemap/NTilelayer.h"
#include "81.Components/Buffers/CModelBuffer.h"
#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "88.Managers/ColliderMgr/WalkAreaTileLayer.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"

// How the colliders see the walk area's tile layer, and how the path finder finds the file of
// a model that becomes the walk area.

namespace tdl {

void CoreMgr::InstallWalkAreaHooks() {
    WalkAreaTileLayer& tiles = WalkAreaTileLayer::Installed();
    tiles.walkAreaLayer = []() -> std::optional<WalkAreaTileLayer::Layer> {
        if (!CPathfinderMgr::Exists()) return std::nullopt;
        const CPathfinderMgr& pathfinder = CPathfinderMgr::GetInstance();
        const std::shared_ptr<NObj>& obj = pathfinder.WalkAreaObject();
        auto* layer = dynamic_cast<NTilelayer*>(obj.get());
        CTilemapBuffer* buffer = layer ? layer->Buffer() : nullptr;
        if (!buffer) return std::nullopt;
        return WalkAreaTileLayer::Layer{obj, buffer->_width, pathfinder.GetTileWidth(), pathfinder.GetTileHeight()};
    };
    tiles.layerTileIds = [](NObj& obj) -> std::optional<std::vector<std::uint32_t>> {
        auto* layer = dynamic_cast<NTilelayer*>(&obj);
        const std::vector<std::int32_t>* ids = layer ? layer->TileIds() : nullptr;
        if (!ids) return std::nullopt;
        // A flipped tile keeps its bits: only 0 means no tile.
        std::vector<std::uint32_t> bits(ids->size());
        for (std::size_t i = 0; i < ids->size(); ++i) bits[i] = static_cast<std::uint32_t>((*ids)[i]);
        return bits;
    };
    if (CPathfinderMgr::Exists()) {
        CPathfinderMgr::GetInstance().SetModelFileSource([](NObj& obj) -> std::optional<NFilepath> {
            auto* model = dynamic_cast<NModel*>(&obj);
            if (!model || !model->Buffer()) return std::nullopt;
            return model->Buffer()->getFilepath();
        });
    }
}

}  // namespace tdl
