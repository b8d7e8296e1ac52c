/*
 * Rebuilds mesh data on the CPU: strips and fans become triangle lists, indexed attributes are
 * expanded per index, and normals are computed for smooth or flat shading. SmoothNormals takes a
 * triangle list, so strip or fan indices go through TriangleListIndices first; FlatNormals takes
 * unshared vertices, which Deindex produces. Indices must already be below the vertex count.
 */
#include "Platform/Media/MeshTools.h"

#include <glm/geometric.hpp>

namespace tdl::platform {

namespace {

constexpr std::size_t kTriangle = 3;

// An absent attribute stays empty instead of being indexed. Values a, b, c with indices 2, 0, 2
// become c, a, c.
template <class T>
void Repeat(std::vector<T>& values, const std::vector<std::uint32_t>& indices) {
    if (values.empty()) return;
    std::vector<T> repeated;
    repeated.reserve(indices.size());
    for (const std::uint32_t index : indices) repeated.push_back(values[index]);
    values = std::move(repeated);
}

// Left unnormalised: its length is twice the triangle's area, which gives SmoothNormals its
// weighting.
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) { return glm::cross(b - a, c - a); }

// A zero vector, from a degenerate triangle or an unused vertex, becomes +Z instead of being
// divided by zero.
glm::vec3 Normalised(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.f ? v / length : glm::vec3(0.f, 0.f, 1.f);
}

}  // namespace

std::vector<std::uint32_t> TriangleListIndices(CpuModel::Primitive primitive, const std::vector<std::uint32_t>& indices,
                                               std::size_t count) {
    std::vector<std::uint32_t> source = indices;
    if (source.empty()) {
        for (std::size_t i = 0; i < count; ++i) source.push_back(static_cast<std::uint32_t>(i));
    }
    if (primitive != CpuModel::Primitive::TriangleStrip && primitive != CpuModel::Primitive::TriangleFan) return source;
    std::vector<std::uint32_t> list;
    for (std::size_t i = 2; i < source.size(); ++i) {
        if (primitive == CpuModel::Primitive::TriangleFan) {
            list.insert(list.end(), {source[0], source[i - 1], source[i]});
        } else if (i % 2 == 0) {
            list.insert(list.end(), {source[i - 2], source[i - 1], source[i]});
        } else {
            // Odd triangles swap their first two vertices to keep the winding: the strip 0, 1, 2,
            // 3 gives (0, 1, 2) and (2, 1, 3).
            list.insert(list.end(), {source[i - 1], source[i - 2], source[i]});
        }
    }
    return list;
}

std::vector<glm::vec3> SmoothNormals(const std::vector<std::uint32_t>& indices,
                                     const std::vector<glm::vec3>& positions) {
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0.f));
    for (std::size_t i = 0; i + kTriangle <= indices.size(); i += kTriangle) {
        const glm::vec3 face = FaceNormal(positions[indices[i]], positions[indices[i + 1]], positions[indices[i + 2]]);
        for (std::size_t k = 0; k < kTriangle; ++k) normals[indices[i + k]] += face;
    }
    for (auto& normal : normals) normal = Normalised(normal);
    return normals;
}

void Deindex(CpuModel::Mesh& mesh) {
    if (!mesh.indices) return;
    // Taken out before the reset, since the repeats below still need them.
    const std::vector<std::uint32_t> indices = std::move(*mesh.indices);
    mesh.indices.reset();
    Repeat(mesh.positions, indices);
    Repeat(mesh.normals, indices);
    Repeat(mesh.texCoords, indices);
    for (int set = 0; set < 2; ++set) {
        Repeat(mesh.joints[set], indices);
        Repeat(mesh.weights[set], indices);
    }
}

std::vector<glm::vec3> FlatNormals(const std::vector<glm::vec3>& positions) {
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0.f, 0.f, 1.f));
    for (std::size_t i = 0; i + kTriangle <= positions.size(); i += kTriangle) {
        const glm::vec3 normal = Normalised(FaceNormal(positions[i], positions[i + 1], positions[i + 2]));
        for (std::size_t k = 0; k < kTriangle; ++k) normals[i + k] = normal;
    }
    return normals;
}

}  // namespace tdl::platform
