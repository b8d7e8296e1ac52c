/*
 * Builds the point lists of a box and a sphere once, in the constructor, and draws either of them
 * as GL lines. Each two consecutive points form a separate line, so a corner shared by several
 * edges is stored once per edge. Draw picks the mesh and places and colours it through the flat
 * program, which is kept for later draws.
 */
#include "88.Managers/RenderMgr/GLState/CWireBufferImpl.h"

#include <fmt/format.h>
#include <cmath>
#include <numbers>
#include <vector>

#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

constexpr int kComponents = 3;
constexpr int kStride = kComponents * static_cast<int>(sizeof(float));
constexpr int kSphereRings = 4;
constexpr int kSphereSegments = 8;

void AddPoint(std::vector<float>& out, float x, float y, float z) { out.insert(out.end(), {x, y, z}); }

// The 12 edges of the cube from -1 to 1: each pair of corners that differ on one axis.
std::vector<float> BoxLines() {
    std::vector<float> lines;
    for (int corner = 0; corner < 8; ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
            // Setting a bit that is already set gives the same corner, which is skipped, so each
            // edge appears once: corner 1 pairs with 3 and 5, but not with 0.
            const int other = corner | (1 << axis);
            if (other == corner) continue;
            for (const int end : {corner, other}) {
                // Bits 0, 1 and 2 choose the sign of x, y and z: corner 5 is (1, -1, 1).
                AddPoint(lines, end & 1 ? 1.f : -1.f, end & 2 ? 1.f : -1.f, end & 4 ? 1.f : -1.f);
            }
        }
    }
    return lines;
}

// The point of the unit sphere at a ring (0 the south pole, kSphereRings the north) and a
// segment.
void AddSpherePoint(std::vector<float>& out, int ring, int segment) {
    // Ring 1 of 4 gives a quarter less a half, times pi: 45 degrees south. Ring 2 is the equator.
    const float latitude = std::numbers::pi_v<float> * (static_cast<float>(ring) / kSphereRings - 0.5f);
    const float longitude = 2.f * std::numbers::pi_v<float> * static_cast<float>(segment) / kSphereSegments;
    AddPoint(out, std::cos(latitude) * std::sin(longitude), std::sin(latitude),
             std::cos(latitude) * std::cos(longitude));
}

// The circles between the poles and the meridians from pole to pole.
std::vector<float> SphereLines() {
    std::vector<float> lines;
    // Rings 0 and 4 are left out, as a circle at a pole shrinks to a point.
    for (int ring = 1; ring < kSphereRings; ++ring) {
        for (int segment = 0; segment < kSphereSegments; ++segment) {
            AddSpherePoint(lines, ring, segment);
            // The remainder closes the circle: segment 7 joins segment 0.
            AddSpherePoint(lines, ring, (segment + 1) % kSphereSegments);
        }
    }
    for (int segment = 0; segment < kSphereSegments; ++segment) {
        for (int ring = 0; ring < kSphereRings; ++ring) {
            AddSpherePoint(lines, ring, segment);
            AddSpherePoint(lines, ring + 1, segment);
        }
    }
    return lines;
}

}  // namespace

CWireBufferImpl::Mesh CWireBufferImpl::MakeMesh(const std::vector<float>& positions) {
    // The count is in points, not floats: the box has 12 edges of 2 points, so 72 floats make 24.
    Mesh mesh{platform::gl::Buffer::Create(), platform::gl::VertexArray::Create(),
              static_cast<int>(positions.size()) / kComponents};
    mesh.vertices.SetData(positions.data(), positions.size() * sizeof(float), platform::gl::Buffer::Usage::staticDraw);
    mesh.lines.SetFloatAttribute(platform::gl::FlatProgram::kPositionLocation, mesh.vertices, kComponents, kStride, 0);
    return mesh;
}

CWireBufferImpl::CWireBufferImpl() : _box(MakeMesh(BoxLines())), _sphere(MakeMesh(SphereLines())) {}

void CWireBufferImpl::Draw(Shape shape, const glm::mat4& matrix, const glm::vec4& colour) {
    CheckRendererStatus(__FILE__, __LINE__);
    if (!_program) {
        std::string error;
        _program = platform::gl::FlatProgram::Build(false, error);
        // After a failed build nothing is drawn, and the next draw tries again.
        if (!_program) {
            LogOrPrint(fmt::format("the outline program does not build: {}", error), LOG_ERROR);
            return;
        }
    }
    const Mesh& mesh = shape == Shape::box ? _box : _sphere;
    _program->Use(matrix, colour);
    mesh.lines.Draw(platform::gl::VertexArray::Primitive::lines, 0, mesh.count);
    CheckRendererStatus(__FILE__, __LINE__);
}

}  // namespace tdl
