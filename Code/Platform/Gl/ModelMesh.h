#pragma once

#include <optional>

#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/VertexArray.h"
#include "Platform/Media/CpuModel.h"

namespace tdl::platform::gl {

// A model mesh on the GPU: each attribute the mesh has in a buffer of its own at the
// location the model programs read it from, and its indices when it has them. Move-only.
class ModelMesh {
public:
    static constexpr unsigned kPositionLocation = 0;
    static constexpr unsigned kTexCoordLocation = 1;
    static constexpr unsigned kNormalLocation = 5;
    static constexpr unsigned kJointsLocation[2] = {6, 10};
    static constexpr unsigned kWeightsLocation[2] = {7, 11};

    // Needs a current context. Points, lines, loops and strips are drawn as they are; the
    // renderer turns strips and fans of triangles into lists first.
    static ModelMesh Create(const CpuModel::Mesh& mesh);

    // Draws the mesh with the program in use.
    void Draw() const;

private:
    ModelMesh(VertexArray array, unsigned mode, int count, bool indexed)
        : _array(std::move(array)), _mode(mode), _count(count), _indexed(indexed) {}

    VertexArray _array;
    std::vector<Buffer> _buffers;
    unsigned _mode;
    int _count;
    bool _indexed;
};

}  // namespace tdl::platform::gl
