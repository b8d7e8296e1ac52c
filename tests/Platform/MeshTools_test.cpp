/*
 * Checks the helpers that turn strips and fans into triangle lists and derive normals. Index lists
 * and positions are small enough to work out by hand, and smooth and flat normals are taken from
 * the same folded shape.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Media/MeshTools.h"

namespace tdl::platform {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

TEST(PlatformMeshTools, StripsAndFansBecomeTriangleListsKeepingTheirWinding) {
    struct Case {
        const char* name;
        CpuModel::Primitive primitive;
        std::vector<std::uint32_t> indices;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"a strip without indices", CpuModel::Primitive::TriangleStrip, {}, {0, 1, 2, 2, 1, 3}},
        {"a strip over indices", CpuModel::Primitive::TriangleStrip, {5, 6, 7, 8}, {5, 6, 7, 7, 6, 8}},
        {"a fan", CpuModel::Primitive::TriangleFan, {}, {0, 1, 2, 0, 2, 3}},
        {"a list stays", CpuModel::Primitive::Triangles, {2, 1, 0}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 4 is the vertex count, which supplies indices 0 to 3 when none are given. In a strip
        // the second triangle swaps its first two corners, so it is 2, 1, 3 and not 1, 2, 3, which
        // would face the other way.
        EXPECT_THAT(TriangleListIndices(c.primitive, c.indices, 4), ElementsAreArray(c.expected));
    }
}

TEST(PlatformMeshTools, SmoothNormalsAverageTheFacesAndFlatOnesRepeatTheirs) {
    // Two triangles folded along the y axis: one facing +z, one facing +x.
    const std::vector<glm::vec3> positions{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}};
    // Vertices 0 and 1 lie on the fold and belong to both faces: (0, 0, 1) plus (1, 0, 0),
    // normalized, gives about 0.707 in x and z.
    const auto smooth = SmoothNormals({0, 1, 2, 0, 3, 1}, positions);
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(smooth[0].x, half, 1e-5f);
    EXPECT_NEAR(smooth[0].z, half, 1e-5f);
    EXPECT_NEAR(smooth[2].z, 1.f, 1e-5f);
    EXPECT_NEAR(smooth[3].x, 1.f, 1e-5f);

    CpuModel::Mesh mesh;
    mesh.positions = positions;
    mesh.indices = std::vector<std::uint32_t>{0, 1, 2, 0, 3, 1};
    Deindex(mesh);
    EXPECT_FALSE(mesh.indices);
    ASSERT_EQ(mesh.positions.size(), 6u);
    const auto flat = FlatNormals(mesh.positions);
    EXPECT_THAT(std::vector<float>({flat[0].z, flat[1].z, flat[2].z, flat[3].x, flat[4].x, flat[5].x}),
                ElementsAre(1.f, 1.f, 1.f, 1.f, 1.f, 1.f));
}

}  // namespace
}  // namespace tdl::platform
