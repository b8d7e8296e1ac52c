#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "80.Obj/00/LineTrackVar.h"
#include "88.Managers/ObjMgr/ReferenceObject.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Math/Vector3.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NObj;

// The walk area: one object found by name, either a tile layer (its tiles with a non-zero
// id are walkable, tile objects stand on its tiles and walk straight along them) or a 3D
// model (objects with a CTerrain stay on its surface). The name is kept per script line so
// that a rollback brings the walk area of that line back. Core thread only.
class CPathfinderMgr : public CoreUtility::Singleton<CPathfinderMgr> {
public:
    using Tile = CoreMath::Vector2<int>;
    // Model samples: x, then z, then the heights found there (model space).
    using Positions = std::map<float, std::map<float, std::set<float>>>;

    CPathfinderMgr();
    ~CPathfinderMgr();
    CPathfinderMgr(const CPathfinderMgr&) = delete;
    CPathfinderMgr& operator=(const CPathfinderMgr&) = delete;

    // Once per frame (and from HasWalkAreaObj): follows the line's walk-area name, binds the
    // object again when it changed, and rebuilds the tiles the tile objects occupy.
    void Update();
    // Update, then whether an object is the walk area.
    bool HasWalkAreaObj();
    // HasWalkAreaObj, and the walk area has tiles of a size (a model made the walk area
    // before any tile layer has none): what the tile commands need.
    bool HasWalkAreaWithTiles();
    // The walk-area object, without updating; null after the failed check "obj != nullptr".
    NObj* GetWalkAreaObj();
    // The walk-area object as held, without updating and without a check; null for none.
    const std::shared_ptr<NObj>& WalkAreaObject() const { return _walk_area.Get(); }

    // The named tile layer or model becomes the walk area from this line on; false, logged,
    // when there is no such object.
    bool setWalkArea(const tstring& name);
    bool setWalkArea_Model(const tstring& name);
    // No walk area from this line on.
    void ClearWalkArea();

    // The size of the walk area's tiles in pixels: those of the last tile layer that was
    // the walk area (0 before any).
    int GetTileWidth() const { return _tile_width; }
    int GetTileHeight() const { return _tile_height; }

    // The centre of a tile in the layer's pixels; none, logged, without a walk area.
    std::optional<Tile> GetPixelInfo(int tile_x, int tile_y);
    // The same point in the world; none without a walk area.
    std::optional<CoreMath::Vector3<float>> GetWorldPositionOfTile(int tile_x, int tile_y);
    // The straight walk from start to target, x first, then y, both ends included; empty
    // when a tile on the way is not walkable or occupied, or the target lies outside.
    std::deque<Tile> GetTilePath(const Tile& start, const Tile& target) const;

    // Puts the object onto the walk-area model's surface (its CTerrain's work).
    void update_transform(NObj& obj);

    // The walk area's name at the current line, as the element "CPathfinderMgr".
    bool SaveToData(pugi::xml_node parent);
    // Takes the saved name at the current line; the next Update binds it.
    bool CreateFromData(const pugi::xml_node& parent);

    // How a model object names its file (the engine installs NModel's buffer path); without
    // it a model cannot become the walk area ("could not fetch vertex data").
    using ModelFileSource = std::function<std::optional<NFilepath>(NObj& model)>;
    void SetModelFileSource(ModelFileSource source) { _model_file = std::move(source); }

    // The terrain of a glTF binary model: the POSITION values of every primitive of every
    // mesh the default scene places, under their nodes' transforms (parents first), in the
    // model's own space; non-finite values are left out. None, logged, when the file
    // cannot be read or imported.
    static std::optional<Positions> LoadTerrainPositions(const NFilepath& file);

    // Test only, for tests of tile objects that need no tile map: a walk area without an
    // object whose tiles have that size, or (nothing) none.
    void SetWalkAreaTileSizeForTest(std::optional<CoreMath::Vector2<int>> size);

private:
    // The walk area's name at the current line, the line's history trimmed first.
    const tstring& CurrentName();
    void RecordName(const tstring& name);
    void RebuildOccupancy();
    bool IsFree(const Tile& tile) const;

    // By tile index `y * _width + x`: whether the layer's id there is not 0. A walk reads
    // one entry a step, so a flat bit list rather than a hash set.
    std::vector<bool> _walkable_tiles;
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::int32_t _tile_width = 0;
    std::int32_t _tile_height = 0;
    Positions positions;
    LineTrackVar<tstring> _walk_tilelayer_name;
    ReferenceObject _walk_area;
    // The tiles tile objects stand on or step into, as OccupancyKey values, sorted: rebuilt
    // on every update without allocating once it has grown, searched by halves. Keyed by
    // column and row, not by index, as a tile left of the map is not the row above's last.
    std::vector<std::int64_t> _occupied_tiles;
    bool _test_walk_area = false;
    ModelFileSource _model_file;
};

}  // namespace tdl
