#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Media/CpuModel.h"

namespace tdl::platform {

// What the model renderer does to a mesh on the CPU before it is uploaded.

// The triangle list of a strip or fan over `indices` (0, 1, 2, ... when empty and `count`
// vertices); a triangle list's own indices for any other primitive.
std::vector<std::uint32_t> TriangleListIndices(CpuModel::Primitive primitive, const std::vector<std::uint32_t>& indices,
                                               std::size_t count);
// Normals of an indexed triangle list: each vertex the sum of its triangles' normals,
// weighted by their areas, normalised.
std::vector<glm::vec3> SmoothNormals(const std::vector<std::uint32_t>& indices,
                                     const std::vector<glm::vec3>& positions);
// Turns an indexed mesh into one without indices, every attribute repeated per index.
void Deindex(CpuModel::Mesh& mesh);
// Normals of a triangle list without indices: each triangle's normal on its three vertices.
std::vector<glm::vec3> FlatNormals(const std::vector<glm::vec3>& positions);

}  // namespace tdl::platform
