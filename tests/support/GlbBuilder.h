#pragma once

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tdl::test {

// Writes glTF binary files for the tests: JSON edited freely (also into shapes the importer
// must refuse) and one binary chunk that accessors and images point into.
class GlbBuilder {
public:
    GlbBuilder();

    nlohmann::json& Json() { return _json; }

    // Appends `bytes` to the binary chunk as a new buffer view; its id.
    int AddView(const std::string& bytes);
    // A buffer view and an accessor over `values` (floats or unsigned integers, tightly
    // packed); `type` is "SCALAR", "VEC2", ... The accessor's id.
    int AddFloats(const std::vector<float>& values, const std::string& type);
    int AddUints(const std::vector<std::uint32_t>& values, const std::string& type, int componentType = 5125);

    // One primitive of triangles in a new mesh; the mesh id.
    int AddMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices = {}, int material = -1);
    int AddNode(nlohmann::json node);
    // A scene over `roots`, made the default one.
    void SetScene(const std::vector<int>& roots);

    // The whole file.
    std::string Build() const;
    // A file of a given JSON text and binary chunk, the header's length set to `declaredLength`
    // when it is not 0.
    static std::string Assemble(const std::string& json, const std::string& bin, std::uint32_t declaredLength = 0);

private:
    nlohmann::json _json;
    std::string _bin;
};

// A unit cube (−0.5..0.5) of 24 vertices with outward normals, material 0 of `colour`
// (0..1), in one node under the default scene: the builder, and its file. `shape` turns and
// stretches its corners, and its normals as a placement would (by the inverse transpose).
GlbBuilder Cube(float r, float g, float b, const glm::mat3& shape = glm::mat3(1.f));
std::string CubeGlb(float r, float g, float b);

}  // namespace tdl::test
