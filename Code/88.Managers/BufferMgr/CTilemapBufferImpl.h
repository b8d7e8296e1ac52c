#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>

#include "90.Utility/tstring.h"

namespace tdl {

namespace platform::gl {
class FlatProgram;
class Mesh;
}  // namespace platform::gl
struct TileMapData;

// The GPU side of a tile map: a unit quad drawn once per visible cell through the shared
// texture-transformed flat program, which picks the cell's tile out of its sheet. GL thread.
class CTilemapBufferImpl {
public:
    // Builds the quad and takes the program from the shader manager. Needs a current context.
    CTilemapBufferImpl();
    ~CTilemapBufferImpl();

    // Where a layer object puts its layer: its world-view-projection, and its world colour
    // (channels 0..1) that tints every tile.
    struct Placement {
        glm::mat4 matrix{1.f};
        glm::vec4 tint{1.f};
    };

    // The draw of the map's layer `name` (the map buffer's): `impl` is built first when it
    // is empty. A layer object without a place (none) draws nothing.
    static void RenderObject(std::shared_ptr<CTilemapBufferImpl>& impl, const TileMapData& map,
                             const std::optional<Placement>& placement, const tstring& name);

private:
    void RenderLayer(const TileMapData& map, const Placement& placement, const tstring& name);

    std::shared_ptr<platform::gl::Mesh> _mesh;
    std::shared_ptr<platform::gl::FlatProgram> _shader;
};

}  // namespace tdl
