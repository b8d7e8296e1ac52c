/*
 * Draws one named layer of a tile map as one textured quad per non-empty cell. RenderObject
 * creates the shared quad and program on first use and frames the draw with the blend mode;
 * RenderLayer then walks the cells, finds each one's tileset, and derives where the quad goes and
 * which part of the image it shows. Matrices that depend only on the tileset and the layer's
 * placement are computed once per tileset and layer draw. Cells outside the view are skipped
 * before they cost a draw call.
 */
#include "88.Managers/BufferMgr/CTilemapBufferImpl.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_transform_2d.hpp>

#include <fmt/format.h>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/BufferMgr/TileMapData.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Gl/FlatProgram.h"
#include "Platform/Gl/Mesh.h"

namespace tdl {

namespace {

constexpr int kFloatsPerVertex = 5;
constexpr std::size_t kCacheBuckets = 8;
constexpr const wchar_t* kProgramName = L"vn_magnum_FlatGL3D_tex_transform";
// The colour of a layer's outline in the debug view.
constexpr CoreMath::Colour kOutlineColour{0, 255, 255, 255};
// Position (x, y, z) and texture coordinates (u, v), in strip order.
constexpr float kUnitQuad[] = {
    0, 0, 0, 0, 1,  //
    0, 1, 0, 0, 0,  //
    1, 0, 0, 1, 1,  //
    1, 1, 0, 1, 0,  //
};

// What one tileset's cells share within one layer draw.
struct TilesetDrawCache {
    // Maps the quad's texture coordinates to the first column of the lowest tile row; a cell then
    // moves on from there in whole tiles.
    glm::mat3 texture_base;
    // Places the unit quad on the cell at column 0, row 0, with one unit equal to one tile.
    glm::mat4 tile_base;
    // The distance from the view's centre, in projected units, beyond which a tile's centre counts
    // as out of view.
    float cull_radius = 0.f;
};

// Divides by w, so the visible range is -1 to 1 on both axes under a perspective projection too.
glm::vec2 Projected(const glm::mat4& matrix, const glm::vec3& point) {
    const glm::vec4 p = matrix * glm::vec4(point, 1.f);
    return glm::vec2(p.x, p.y) / p.w;
}

TilesetDrawCache MakeCache(const TileMapData::TilesetInfo& tileset, const glm::mat4& layerMatrix) {
    const float imageWidth = static_cast<float>(tileset.imagewidth);
    const float imageHeight = static_cast<float>(tileset.imageheight);
    // Whole rows only, and columns must not be zero, since it divides here and again for each
    // cell.
    const float rows = static_cast<float>(tileset.tilecount / tileset.columns);
    TilesetDrawCache cache;
    // Rows are counted from v = 0, so image height left over by the tile rows is skipped first. An
    // image 100 high with 3 rows of 32 uses 96, which gives an offset of 4 / 100 = 0.04 and a row
    // step of 0.32.
    cache.texture_base = glm::scale(
        glm::translate(glm::mat3(1.f),
                       glm::vec2(0.f, (imageHeight - static_cast<float>(tileset.tileheight) * rows) / imageHeight)),
        glm::vec2(static_cast<float>(tileset.tilewidth) / imageWidth,
                  static_cast<float>(tileset.tileheight) / imageHeight));
    // The small shift comes before the scale, so it is in layer units, not tiles: an image 256
    // wide moves the tiles by 0.5 / 256, about 0.002.
    cache.tile_base =
        glm::scale(glm::translate(layerMatrix, glm::vec3(-0.5f / imageWidth, -0.5f / imageHeight, 0.f)),
                   glm::vec3(static_cast<float>(tileset.tilewidth), static_cast<float>(tileset.tileheight), 1.f));
    // The 1 is the edge of the view and the rest is the projected diagonal of the tile at cell (0,
    // 0). A tile measuring 0.1 by 0.1 there gives about 1.14, while its corners lie only 0.07 from
    // its centre, so tiles crossing the edge are still drawn.
    cache.cull_radius = 1.f + glm::distance(Projected(cache.tile_base, glm::vec3(0.f)),
                                            Projected(cache.tile_base, glm::vec3(1.f, 1.f, 0.f)));
    return cache;
}

// A failed check in the words the drawing's checks keep, with its information text.
#define TDL_TILE_CHECK(ok, text, info) \
    ::tdl::CheckWithInfo((ok), (text), __FILE__, __LINE__, __func__, [&] { return (info); })

// Tests the upper bound of every tileset index before anything is drawn, so one bad entry drops
// the whole layer instead of leaving it half drawn. Negative indices are caught per cell in
// RenderLayer.
bool TilesetsInRange(const TileMapData& map) {
    const auto infos = static_cast<int>(map._tileset_infos.size());
    const auto textures = static_cast<int>(map._tileset_textures.size());
    for (const auto& entry : map._firstgid_to_tileset_filepath) {
        const std::int32_t index = entry.second;
        if (!TDL_TILE_CHECK(infos > index && textures > index,
                            "static_cast<int>(_tileset_infos.size()) > tileset_index && "
                            "static_cast<int>(_tileset_textures.size()) > tileset_index",
                            fmt::format("tileset_index: {} _tileset_infos.size(): {}, _tileset_textures.size(): {}",
                                        index, infos, textures))) {
            return false;
        }
    }
    return true;
}

}  // namespace

CTilemapBufferImpl::CTilemapBufferImpl() {
    static constexpr platform::gl::Mesh::Attribute kAttributes[] = {
        {platform::gl::FlatProgram::kPositionLocation, 3, 0},
        {platform::gl::FlatProgram::kTextureCoordinatesLocation, 2, 3},
    };
    _mesh = std::make_shared<platform::gl::Mesh>(platform::gl::Mesh::Create(
        kUnitQuad, kFloatsPerVertex, kAttributes, platform::gl::VertexArray::Primitive::triangleStrip));
    // Without a shader manager the program stays null, and RenderObject then draws nothing.
    if (CShaderMgr::Exists()) _shader = CShaderMgr::GetInstance().loadShaderAs<platform::gl::FlatProgram>(kProgramName);
}

CTilemapBufferImpl::~CTilemapBufferImpl() = default;

// The caller's pointer is filled on the first call and reused afterwards. An absent placement
// skips the layer, but the blend mode is still set.
void CTilemapBufferImpl::RenderObject(std::shared_ptr<CTilemapBufferImpl>& impl, const TileMapData& map,
                                      const std::optional<Placement>& placement, const tstring& name) {
    if (!impl) impl = std::make_shared<CTilemapBufferImpl>();
    CGLState::SetBlendMode(BlendAlpha);
    if (impl->_shader && placement) impl->RenderLayer(map, *placement, name);
    // The render manager's default blend mode.
    CGLState::SetBlendMode(BlendAlpha);
}

void CTilemapBufferImpl::RenderLayer(const TileMapData& map, const Placement& placement, const tstring& name) {
    const glm::mat4& layerMatrix = placement.matrix;
    const glm::vec4& tint = placement.tint;

    const auto layerIter = map._layer_info.find(name);
    // An unknown layer name is a failed check, whereas a hidden layer below is an ordinary early
    // return.
    if (!TDL_CHECK_AS(layerIter != map._layer_info.end(), "layer_iter != _layer_info.end()")) return;
    const TileMapData::LayerInfo& info = layerIter->second;
    if (!info.visible || !TilesetsInRange(map)) return;

    // Lives for this call only, because its matrices contain this draw's layer matrix.
    std::unordered_map<std::int32_t, TilesetDrawCache> caches(kCacheBuckets);
    // No valid index equals -1, so the first cell drawn binds its texture; later cells rebind only
    // when the tileset changes.
    std::int32_t bound = -1;
    for (std::size_t i = 0; i < info.data.size(); ++i) {
        const std::int32_t tile = info.data[i];
        if (tile == 0) continue;
        // The owning tileset has the greatest first number not above the tile, which is the entry
        // before upper_bound. With first numbers 1 and 101, tile 57 belongs to 1 and tile 101 to
        // 101. Getting begin() means no entry is low enough, or the map is empty.
        auto iter = map._firstgid_to_tileset_filepath.upper_bound(tile);
        if (!TDL_TILE_CHECK(iter != map._firstgid_to_tileset_filepath.begin(),
                            "iter != _firstgid_to_tileset_filepath.begin()",
                            fmt::format("tile_info: {}, _firstgid_to_tileset_filepath.size(): {}", tile,
                                        map._firstgid_to_tileset_filepath.size()))) {
            return;
        }
        --iter;
        const std::int32_t tileset_index = iter->second;
        if (!TDL_TILE_CHECK(tileset_index >= 0 && tileset_index < static_cast<int>(map._tileset_infos.size()),
                            "tileset_index >= 0 && tileset_index < static_cast<int>(_tileset_infos.size())",
                            fmt::format("tileset_index: {}", tileset_index))) {
            return;
        }
        const TileMapData::TilesetInfo& tileset = map._tileset_infos[static_cast<std::size_t>(tileset_index)];
        // The number within the tileset goes through ShownTile, and the result, not the cell's own
        // number, selects the image.
        const std::int64_t local = TileMapData::ShownTile(tileset, static_cast<std::int64_t>(tile) - tileset.firstgid);
        auto cached = caches.find(tileset_index);
        if (cached == caches.end()) cached = caches.emplace(tileset_index, MakeCache(tileset, layerMatrix)).first;
        const TilesetDrawCache& cache = cached->second;
        const std::int64_t rows = tileset.tilecount / tileset.columns;
        // Tiles are numbered from the top row but v counts from the bottom one, so the row is
        // turned over. With 4 columns and 12 tiles, local 5 is column 1 and row 3 - 1 - 1 = 1.
        const glm::mat3 textureMatrix =
            glm::translate(cache.texture_base, glm::vec2(static_cast<float>(local % tileset.columns),
                                                         static_cast<float>(rows - local / tileset.columns - 1)));
        if (!TDL_CHECK_AS(tileset_index >= 0 && tileset_index < static_cast<int>(map._tileset_textures.size()),
                          "tileset_index >= 0 && tileset_index < static_cast<int>(_tileset_textures.size())")) {
            return;
        }
        if (tileset_index != bound) {
            platform::gl::Texture2D* texture =
                map._tileset_textures[static_cast<std::size_t>(tileset_index)]->getTextureToRender();
            // Skips just this cell and leaves `bound` alone, since the earlier texture is still
            // the one in use.
            if (!texture) continue;
            _shader->BindTexture(*texture);
            bound = tileset_index;
        }
        // Cells are stored row by row: with a width of 10, index 23 is column 3, row 2.
        const auto width = static_cast<std::size_t>(map._width);
        const glm::mat4 tileMatrix = glm::translate(
            cache.tile_base, glm::vec3(static_cast<float>(i % width), static_cast<float>(i / width), 0.f));
        const glm::vec2 centre = Projected(tileMatrix, glm::vec3(0.5f, 0.5f, 0.f));
        if (std::abs(centre.x) > cache.cull_radius || std::abs(centre.y) > cache.cull_radius) continue;
        _shader->Use(tileMatrix, tint);
        _shader->SetTextureMatrix(textureMatrix);
        _mesh->Draw();
        CGLState::CountDraws();
        CheckRendererStatus(__FILE__, __LINE__);
    }
    // Reached after the whole layer was walked; a failed check above returns without the outline.
    // The half-unit move applies before the scale, so a unit shape centred on the origin covers
    // the layer from its corner: 10 tiles of 16 span 0 to 160.
    if (CGLState::Exists()) {
        const glm::mat4 outline = glm::translate(
            glm::scale(layerMatrix,
                       glm::vec3(static_cast<float>(map._tilewidth) * static_cast<float>(map._width),
                                 static_cast<float>(map._tileheight) * static_cast<float>(map._height), 0.f)),
            glm::vec3(0.5f, 0.5f, 0.f));
        CGLState::GetInstance().RenderWireframe(ToMatrix4(outline), kOutlineColour, false);
    }
}

}  // namespace tdl
