/*
 * Reads a Tiled map from JSON into the buffer's tilesets, textures, sizes and layers, and refuses
 * the map at the first part it cannot use. The small readers turn a missing or mistyped member
 * into an empty optional or false, which loadFromStream passes on as its own false. It takes the
 * tilesets first, then the map's format and sizes, then the layers. Members are filled along the
 * way and nothing is cleared at the start, so a second load on the same buffer would add to what
 * the first one left.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperJsonParse.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

using json = nlohmann::json;

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A JSON number as the map's 32-bit value: integers up to 2^32 - 1 keep their bits (the
// editor's flip flags make an id negative), everything else is cut to the engine's int.
std::int32_t ToInt32(const json& value) {
    // This test has to come first, because is_number_integer is also true for unsigned values. A
    // cell of 2147483649, tile 1 with the top flip bit set, passes through uint32 and becomes
    // -2147483647 with its bits unchanged; going through a double would lose that guarantee.
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u <= std::numeric_limits<std::uint32_t>::max())
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
        return NHelper::doubleToInt32(static_cast<double>(u));
    }
    if (value.is_number_integer()) return NHelper::doubleToInt32(static_cast<double>(value.get<std::int64_t>()));
    return NHelper::doubleToInt32(value.get<double>());
}

// The pointer goes into the parsed document and is good only while that document lives unchanged.
// Null means the key is absent, which lets callers treat an optional member differently from a
// mistyped one.
const json* Member(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A number written as a string, such as "32", counts as missing here.
std::optional<std::int32_t> Number(const json& object, const char* key) {
    const json* value = Member(object, key);
    if (!value || !value->is_number()) return std::nullopt;
    return ToInt32(*value);
}

// The check is made after the conversion to 32 bits, so a value whose top bit is set turns
// negative and is refused as well.
std::optional<std::int32_t> PositiveNumber(const json& object, const char* key) {
    const auto value = Number(object, key);
    if (!value || *value < 1) return std::nullopt;
    return value;
}

// The parameters are 64 bits wide so that the product of two 32-bit sizes cannot overflow before
// it is compared: 46340 * 46340 = 2147395600 fits, 46341 * 46341 = 2147488281 does not.
bool FitsInt32(std::int64_t a, std::int64_t b) { return a * b <= kInt32Max; }

// The animation frames of a tileset's "tiles"; false for a tile, frame or value of the
// wrong kind.
bool ReadAnimations(const json& tiles, CTilemapBuffer::TilesetInfo& info) {
    if (!tiles.is_array()) return false;
    for (const json& tile : tiles) {
        if (!tile.is_object()) return false;
        const json* animation = Member(tile, "animation");
        // Tiles are listed for other reasons than animation too, so one without frames is passed
        // over before its id is even looked at.
        if (!animation) continue;
        const auto id = Number(tile, "id");
        if (!id || !animation->is_array()) return false;
        CTilemapBuffer::TileAnimation& target = info.animations[*id];
        for (const json& frame : *animation) {
            if (!frame.is_object()) return false;
            const auto duration = Number(frame, "duration");
            const auto tileid = Number(frame, "tileid");
            if (!duration || !tileid) return false;
            target.frames.push_back({*tileid, static_cast<float>(*duration)});
            // The cycle length is summed along with the frames, because CTilemapBuffer::Update
            // wraps the tile's clock by it. Frames of 100, 100 and 150 ms give a cycle of 350.
            target.total_ms += static_cast<float>(*duration);
        }
    }
    return true;
}

// The eight sizes and the first gid; none when one is missing, not a number, or a size
// the drawing divides by is below 1.
std::optional<CTilemapBuffer::TilesetInfo> ReadTilesetInfo(const json& tileset) {
    CTilemapBuffer::TilesetInfo info;
    const auto tilewidth = PositiveNumber(tileset, "tilewidth");
    const auto tileheight = PositiveNumber(tileset, "tileheight");
    const auto imagewidth = PositiveNumber(tileset, "imagewidth");
    const auto imageheight = PositiveNumber(tileset, "imageheight");
    // Margin, spacing and tile count may be 0, as they are in a tileset without gaps, so they go
    // through Number and not PositiveNumber.
    const auto margin = Number(tileset, "margin");
    const auto spacing = Number(tileset, "spacing");
    const auto columns = PositiveNumber(tileset, "columns");
    const auto tilecount = Number(tileset, "tilecount");
    const auto firstgid = Number(tileset, "firstgid");
    if (!tilewidth || !tileheight || !imagewidth || !imageheight || !margin || !spacing || !columns || !tilecount ||
        !firstgid) {
        return std::nullopt;
    }
    info.firstgid = *firstgid;
    info.tilewidth = *tilewidth;
    info.tileheight = *tileheight;
    info.imagewidth = *imagewidth;
    info.imageheight = *imageheight;
    info.margin = *margin;
    info.spacing = *spacing;
    info.columns = *columns;
    info.tilecount = *tilecount;
    return info;
}

// The picture size, column count and tile count may differ between tilesets; only the tile size
// and the gaps around the tiles have to agree.
bool SameTileLayout(const CTilemapBuffer::TilesetInfo& a, const CTilemapBuffer::TilesetInfo& b) {
    return a.tilewidth == b.tilewidth && a.tileheight == b.tileheight && a.margin == b.margin && a.spacing == b.spacing;
}

}  // namespace

bool CTilemapBuffer::loadFromStream(const std::shared_ptr<NStream>& stream) {
    // The pictures come from the texture pool here; everything else is done by the overload below.
    return loadFromStream(
        stream, [](const NFilepath& path) { return CTextureMgr::PooledResource(path, StreamLifetime::temporary); });
}

bool CTilemapBuffer::loadFromStream(const std::shared_ptr<NStream>& stream, const TextureSource& textureOf) {
    if (!stream) return false;
    // The path is kept before parsing because the error message names it and the tileset pictures
    // are looked up relative to it.
    _filepath = stream->getFilepath();
    json document;
    if (const tstring problem = NHelperJSON::ParseDocument(document, stream->content()); !problem.empty()) {
        LogOrPrint(fmt::format(L"invalid json. filepath: '{}': {}", _filepath.GetText(), problem), LOG_ERROR);
        return false;
    }
    if (!document.is_object()) return false;
    const json* tilesets = Member(document, "tilesets");
    if (!tilesets || !tilesets->is_array()) return false;

    const tstring& mapPath = _filepath.GetText();
    const tstring folder = mapPath.substr(0, std::min(mapPath.size(), mapPath.rfind(L'/')));
    for (const json& tileset : *tilesets) {
        if (!tileset.is_object()) return false;
        const json* image = Member(tileset, "image");
        if (!image || !image->is_string()) return false;
        tstring relative = NHelper::utf8ToWide(image->get<std::string>());
        // Backslashes are turned first so that the prefix test and the joined path deal with one
        // separator only.
        std::replace(relative.begin(), relative.end(), L'\\', L'/');
        // At least three characters means that something follows the "./". For a map at
        // maps/town.json, "./tiles/a.png" becomes maps/tiles/a.png.
        if (relative.size() < 3 || !relative.starts_with(L"./")) {
            LogOrPrint(fmt::format(L"relative_filepath: '{}' does not start with './'", relative), LOG_ERROR);
            return false;
        }
        const NFilepath path(folder + L"/" + relative.substr(2));
        std::shared_ptr<Texture> texture = textureOf(path);
        if (!texture) return false;
        _tileset_filepaths.push_back(path);
        // Without smoothing, a tile's edge pixels are not blended with those of its neighbours in
        // the picture.
        texture->setSmooth(false);
        _tileset_textures.push_back(std::move(texture));
        std::optional<TilesetInfo> info = ReadTilesetInfo(tileset);
        if (!info) return false;
        if (const json* tiles = Member(tileset, "tiles"); tiles && !ReadAnimations(*tiles, *info)) return false;
        const std::int32_t firstgid = info->firstgid;
        // Paths, textures and infos each gain one entry per accepted tileset, so the same index
        // finds all three.
        _tileset_infos.push_back(std::move(*info));
        // The value stored is the tileset's index, not a path: the second tileset, with a firstgid
        // of 65, is entered as 65 to 1.
        _firstgid_to_tileset_filepath[firstgid] = static_cast<std::int32_t>(_tileset_infos.size() - 1);
        // The new tileset is compared with the first one, which is enough to keep all of them
        // alike. The first is compared with itself and passes.
        if (!SameTileLayout(_tileset_infos.front(), _tileset_infos.back())) {
            LogOrPrint(L"embedded tilsets cannot have varying properties", LOG_ERROR);
            return false;
        }
    }
    // Two tilesets that use the same picture file leave the set smaller than the list, and the map
    // is refused.
    std::unordered_set<NFilepath> distinct(_tileset_filepaths.begin(), _tileset_filepaths.end());
    if (distinct.size() != _tileset_filepaths.size()) return false;

    const json* infinite = Member(document, "infinite");
    const json* orientation = Member(document, "orientation");
    if (!infinite || !infinite->is_boolean() || infinite->get<bool>()) return false;
    if (!orientation || !orientation->is_string() || orientation->get<std::string>() != "orthogonal") return false;
    const auto width = PositiveNumber(document, "width");
    const auto height = PositiveNumber(document, "height");
    const auto tilewidth = PositiveNumber(document, "tilewidth");
    const auto tileheight = PositiveNumber(document, "tileheight");
    if (!width || !height || !tilewidth || !tileheight) return false;
    // The cell count and both pixel extents of the map must stay within 32 bits, since the sizes
    // are kept as 32-bit values and multiplied later.
    if (!FitsInt32(*width, *height) || !FitsInt32(*width, *tilewidth) || !FitsInt32(*height, *tileheight)) return false;
    _width = *width;
    _height = *height;
    _tilewidth = *tilewidth;
    _tileheight = *tileheight;

    const json* layers = Member(document, "layers");
    if (!layers || !layers->is_array()) return false;
    for (const json& layer : *layers) {
        if (!layer.is_object()) return false;
        const json* name = Member(layer, "name");
        const json* type = Member(layer, "type");
        if (!name || !name->is_string() || !type || !type->is_string()) return false;
        // Layers of other types are skipped without an error, but they still need a name and a
        // type to get this far.
        if (type->get<std::string>() != "tilelayer") continue;
        const tstring layerName = NHelper::utf8ToWide(name->get<std::string>());
        LayerInfo& info = _layer_info[layerName];
        const json* visible = Member(layer, "visible");
        const json* data = Member(layer, "data");
        // The cells must be a plain JSON array; a map saved with its layer data encoded as a
        // string is refused here.
        if (!visible || !visible->is_boolean() || !data || !data->is_array()) return false;
        info.visible = visible->get<bool>();
        info.data.reserve(info.data.size() + data->size());
        for (const json& cell : *data) {
            if (!cell.is_number()) return false;
            info.data.push_back(ToInt32(cell));
        }
        _layer_names.push_back(layerName);
    }
    _tileset_infos.shrink_to_fit();
    _tileset_textures.shrink_to_fit();
    return true;
}

}  // namespace tdl
