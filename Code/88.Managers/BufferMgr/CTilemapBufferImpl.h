#pragma once

#include <memory>

#include "90.Utility/tstring.h"

namespace tdl {

namespace platform::gl {
class FlatProgram;
class Mesh;
}  // namespace platform::gl
class CTilemapBuffer;
class NObj;

// The GPU side of a tile map: a unit quad drawn once per visible cell through the shared
// texture-transformed flat program, which picks the cell's tile out of its sheet. GL thread.
class CTilemapBufferImpl {
public:
    // Builds the quad and takes the program from the shader manager. Needs a current context.
    CTilemapBufferImpl();
    ~CTilemapBufferImpl();

    // The draw of a tile layer (the map buffer's): `impl` is built first when it is empty.
    static void RenderObject(std::shared_ptr<CTilemapBufferImpl>& impl, CTilemapBuffer& map, NObj& layer,
                             const tstring& name);

private:
    void RenderLayer(CTilemapBuffer& map, NObj& layer, const tstring& name);

    std::shared_ptr<platform::gl::Mesh> _mesh;
    std::shared_ptr<platform::gl::FlatProgram> _shader;
};

}  // namespace tdl
