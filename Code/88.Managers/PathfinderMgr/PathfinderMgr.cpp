/*
 * Keeps the walkable area and answers which tiles are free, which path joins two tiles and where a
 * tile lies in the world. The recorded name is the lasting state: Update() resolves it to an
 * object, refills the tile grid through setWalkArea when that object changed, and lists the
 * occupied tiles anew. IsFree and GetTilePath only read these tables, so Update(), or
 * HasWalkAreaObj which calls it, has to run first for them to reflect where the walkers are now.
 */
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"

#include <algorithm>
#include <cstdlib>

#include "80.Obj/00/NObj.h"
#include "80.Obj/Tilemap/NTilelayer.h"
#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// A tile as one sortable number: its column, then its row.
std::int64_t OccupancyKey(const CPathfinderMgr::Tile& tile) {
    // The column fills the upper 32 bits and the row the lower: tile (2, 3) gives 2 * 4294967296 +
    // 3 = 8589934595. Going through the unsigned type keeps a negative row from changing the
    // column's half.
    return static_cast<std::int64_t>(tile.x) * (std::int64_t{1} << 32) + static_cast<std::uint32_t>(tile.y);
}

std::int32_t TileCentre(int tile, std::int32_t size) {
    // Tile 3 at size 32 gives 96 + 16 = 112. The product is taken in 64 bits so that a large tile
    // number does not overflow.
    const float pixel = static_cast<float>(static_cast<std::int64_t>(tile) * size) + static_cast<float>(size) * 0.5f;
    return NHelper::floatToInt32(pixel);
}

}  // namespace

CPathfinderMgr::CPathfinderMgr() = default;

CPathfinderMgr::~CPathfinderMgr() = default;

const tstring& CPathfinderMgr::CurrentName() { return _walk_tilelayer_name.getCurVal(true); }

void CPathfinderMgr::RecordName(const tstring& name) { _walk_tilelayer_name.setCurVal(name); }

void CPathfinderMgr::Update() {
    // A copy, because CurrentName() returns a reference and RecordName() below may change the
    // value.
    const tstring name = CurrentName();
    const ReferenceObject::UpdateResult result = _walk_area.Update(name);
    // The name of a vanished object is forgotten, so later updates do not search for it again.
    if (result == ReferenceObject::UpdateResult::object_with_name_not_found) RecordName(tstring());
    const tstring _walk_tilelayer_name_new = CurrentName();
    if (result == ReferenceObject::UpdateResult::changed && !_walk_tilelayer_name_new.empty()) {
        TDL_CHECK(setWalkArea(_walk_tilelayer_name_new));
    }
    const std::shared_ptr<NObj>& held = _walk_area.Get();
    // Only a tile layer has its occupied tiles listed; for a model the list is left as it was.
    if (!held || held->getNType() != NType::tilemap_layer) return;
    RebuildOccupancy();
}

bool CPathfinderMgr::HasWalkAreaObj() {
    Update();
    return _test_walk_area || _walk_area.Get() != nullptr;
}

// The order matters: HasWalkAreaObj runs Update(), which may set the very tile sizes tested after
// it.
bool CPathfinderMgr::HasWalkAreaWithTiles() { return HasWalkAreaObj() && _tile_width > 0 && _tile_height > 0; }

NObj* CPathfinderMgr::GetWalkAreaObj() {
    // Returns what the last update resolved, without refreshing it; the manager's reference keeps
    // its share of the object, and the caller gets a plain pointer.
    NObj* obj = _walk_area.Get().get();
    if (!TDL_CHECK(obj != nullptr)) return nullptr;
    return obj;
}

bool CPathfinderMgr::setWalkArea(const tstring& name) {
    const std::shared_ptr<NObj> found = getObjWithName(name);
    if (!found || (found->getNType() != NType::model && found->getNType() != NType::tilemap_layer)) {
        LogOrPrint(fmt::format(L"could not find obj: {} that can be a walkable area (tile layer)", name), LOG_ERROR);
        return false;
    }
    if (found->getNType() == NType::model) return setWalkArea_Model(name);
    // Emptied first, so a layer that offers no tile ids leaves an empty grid, in which IsFree
    // finds no free tile.
    _walkable_tiles.clear();
    const ReferenceObject::UpdateResult update_result = _walk_area.Update(name);
    if (!TDL_CHECK(update_result != ReferenceObject::UpdateResult::object_with_name_not_found)) return false;
    auto* layer = dynamic_cast<NTilelayer*>(_walk_area.Get().get());
    CTilemapBuffer* buffer = layer ? layer->Buffer() : nullptr;
    if (!buffer) return false;
    if (const std::vector<std::int32_t>* ids = layer->TileIds()) {
        _walkable_tiles.resize(ids->size());
        // Id 0 is not walkable and any other id is: {0, 5, 0, 7} becomes {false, true, false,
        // true}.
        for (std::size_t i = 0; i < ids->size(); ++i) _walkable_tiles[i] = (*ids)[i] != 0;
    }
    _width = buffer->_width;
    _height = buffer->_height;
    _tile_width = buffer->_tilewidth;
    _tile_height = buffer->_tileheight;
    RecordName(name);
    return true;
}

void CPathfinderMgr::ClearWalkArea() {
    // Both must go: a name left behind would be resolved again by the next Update().
    RecordName(tstring());
    _walk_area.Update(tstring());
}

void CPathfinderMgr::RebuildOccupancy() {
    const ObjList walkers = getObjsWithNTypes({NType::tilemap_cg, NType::tilemap_char});
    _occupied_tiles.clear();
    for (const auto& walker : walkers) {
        NState_Abstract& state = walker->GetAbstractState();
        if (!state.HasComponent<CTileConfiguration>()) continue;
        const CTileConfiguration& tiles = state.GetComponent<CTileConfiguration>();
        _occupied_tiles.push_back(OccupancyKey(tiles.current_tile_x_y));
        // A walker claims the first tile of its route besides the one it stands on, so others'
        // paths avoid both.
        if (!tiles.destination_route.empty()) _occupied_tiles.push_back(OccupancyKey(tiles.destination_route.front()));
    }
    // IsFree searches this list with a binary search, which needs it sorted. Duplicate entries do
    // no harm.
    std::sort(_occupied_tiles.begin(), _occupied_tiles.end());
}

bool CPathfinderMgr::IsFree(const Tile& tile) const {
    // The grid is stored row by row: with a width of 10, tile (3, 2) has index 23. The column is
    // not tested by itself, so callers have to pass one from 0 to _width - 1.
    const std::int64_t index = static_cast<std::int64_t>(tile.y) * _width + tile.x;
    if (index < 0 || static_cast<std::uint64_t>(index) >= _walkable_tiles.size()) return false;
    if (!_walkable_tiles[static_cast<std::size_t>(index)]) return false;
    return !std::binary_search(_occupied_tiles.begin(), _occupied_tiles.end(), OccupancyKey(tile));
}

std::deque<CPathfinderMgr::Tile> CPathfinderMgr::GetTilePath(const Tile& start, const Tile& target) const {
    // The path includes the start, which is not tested, since the walker itself may occupy it. An
    // empty result means that there is no path.
    std::deque<Tile> path{start};
    if (start == target) return path;
    // One axis: the steps from `from` towards `to` along it, each tested.
    const auto walk = [&](int from, int to, int limit, auto place) {
        // `from` and `to` must differ, as both calls below make sure; otherwise the first step
        // would already lead away from `to`.
        if (to < 0 || to >= limit) return false;
        const int step = to > from ? 1 : -1;
        for (int at = from + step;; at += step) {
            const Tile tile = place(at);
            if (!IsFree(tile)) return false;
            path.push_back(tile);
            if (at == to) return true;
        }
    };
    // The path runs along the column axis first and then along the row axis: (1, 1) to (3, 2) goes
    // over (2, 1) and (3, 1). One blocked tile gives an empty result; no way round is searched.
    if (target.x != start.x && !walk(start.x, target.x, _width, [&](int x) { return Tile{x, start.y}; })) return {};
    if (target.y != start.y && !walk(start.y, target.y, _height, [&](int y) { return Tile{target.x, y}; })) return {};
    return path;
}

std::optional<CPathfinderMgr::Tile> CPathfinderMgr::GetPixelInfo(int tile_x, int tile_y) {
    if (!_walk_area.Get()) {
        LogOrPrint(L"attempting to get pixel info from walkarea, without walkarea object", LOG_ERROR);
        return std::nullopt;
    }
    // The tile's centre in the area's own pixels, before any transform: tile (1, 0) at 32 by 32
    // gives (48, 16).
    return Tile{TileCentre(tile_x, _tile_width), TileCentre(tile_y, _tile_height)};
}

std::optional<CoreMath::Vector3<float>> CPathfinderMgr::GetWorldPositionOfTile(int tile_x, int tile_y) {
    const auto pixel = GetPixelInfo(tile_x, tile_y);
    if (!pixel) return std::nullopt;
    // GetPixelInfo gave a value, so an object is held and may be dereferenced.
    NState_Abstract& state = _walk_area.Get()->GetAbstractState();
    if (!state.HasComponent<CTransform>()) return std::nullopt;
    return state.GetComponent<CTransform>().GetTransformWorld().TransformPoint(
        {static_cast<float>(pixel->x), static_cast<float>(pixel->y), 0.f});
}

void CPathfinderMgr::SetWalkAreaTileSizeForTest(std::optional<CoreMath::Vector2<int>> size) {
    // A size makes HasWalkAreaObj answer true without an object; no size ends that and sets the
    // tile sizes to 0.
    _test_walk_area = size.has_value();
    _tile_width = size ? size->x : 0;
    _tile_height = size ? size->y : 0;
}

}  // namespace tdl
