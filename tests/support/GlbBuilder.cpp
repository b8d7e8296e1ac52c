/*
 * Builds small binary glTF files in memory for tests. Each Add method appends to the JSON document
 * or the binary buffer and returns the index of the new entry, which later calls use to refer to
 * it: data goes in first, then the mesh, the node and the scene. Build joins both parts through
 * Assemble, which writes the header and the chunks. Nothing is validated, so a test can also make
 * broken files through Json() or Assemble.
 */
#include "support/GlbBuilder.h"

#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

namespace tdl::test {

namespace {

void PutU32(std::string& out, std::uint32_t value) {
    char bytes[4];
    // Copies the host's byte order; the format wants little-endian, so this relies on a
    // little-endian machine.
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

// Fills up to the next multiple of four: 5 bytes become 8, while 8 stay 8.
std::string Padded(std::string text, char pad) {
    while (text.size() % 4 != 0) text.push_back(pad);
    return text;
}

template <class T>
std::string BytesOf(const std::vector<T>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

std::size_t ComponentsOf(const std::string& type) {
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    if (type == "MAT4") return 16;
    // SCALAR ends here, and so does any type name not listed above.
    return 1;
}

}  // namespace

GlbBuilder::GlbBuilder() { _json = {{"asset", {{"version", "2.0"}}}}; }

int GlbBuilder::AddView(const std::string& bytes) {
    // Padding the old data first makes each view start at a multiple of four: after a 6-byte view
    // the next one starts at 8. The byteLength of a view leaves the padding out.
    _bin = Padded(_bin, '\0');
    auto& views = _json["bufferViews"];
    views.push_back({{"buffer", 0}, {"byteOffset", _bin.size()}, {"byteLength", bytes.size()}});
    _bin += bytes;
    return static_cast<int>(views.size()) - 1;
}

int GlbBuilder::AddFloats(const std::vector<float>& values, const std::string& type) {
    const int view = AddView(BytesOf(values));
    auto& accessors = _json["accessors"];
    // The count is in elements, not floats: 12 values of VEC3 give 4. A remainder is dropped by
    // the division.
    accessors.push_back(
        {{"bufferView", view}, {"componentType", 5126}, {"count", values.size() / ComponentsOf(type)}, {"type", type}});
    return static_cast<int>(accessors.size()) - 1;
}

int GlbBuilder::AddUints(const std::vector<std::uint32_t>& values, const std::string& type, int componentType) {
    std::string bytes;
    for (const auto value : values) {
        if (componentType == 5121) {
            // Values too large for the component type lose their high bits: 300 is stored as 44 in
            // one byte.
            bytes.push_back(static_cast<char>(value));
        } else if (componentType == 5123) {
            const auto narrow = static_cast<std::uint16_t>(value);
            bytes.append(reinterpret_cast<const char*>(&narrow), 2);
        } else {
            bytes.append(reinterpret_cast<const char*>(&value), 4);
        }
    }
    const int view = AddView(bytes);
    auto& accessors = _json["accessors"];
    accessors.push_back({{"bufferView", view},
                         {"componentType", componentType},
                         {"count", values.size() / ComponentsOf(type)},
                         {"type", type}});
    return static_cast<int>(accessors.size()) - 1;
}

int GlbBuilder::AddMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices, int material) {
    nlohmann::json primitive = {{"attributes", {{"POSITION", AddFloats(positions, "VEC3")}}}};
    // Without indices the primitive has no "indices" entry and its vertices are drawn in order; a
    // negative material is left out likewise.
    if (!indices.empty()) primitive["indices"] = AddUints(indices, "SCALAR");
    if (material >= 0) primitive["material"] = material;
    auto& meshes = _json["meshes"];
    meshes.push_back({{"primitives", {primitive}}});
    return static_cast<int>(meshes.size()) - 1;
}

int GlbBuilder::AddNode(nlohmann::json node) {
    auto& nodes = _json["nodes"];
    nodes.push_back(std::move(node));
    return static_cast<int>(nodes.size()) - 1;
}

void GlbBuilder::SetScene(const std::vector<int>& roots) {
    auto& scenes = _json["scenes"];
    scenes.push_back({{"nodes", roots}});
    // Each call adds a scene and makes it the default, so the last call wins.
    _json["scene"] = scenes.size() - 1;
}

std::string GlbBuilder::Build() const {
    // Works on a copy, so the builder can be extended and built again. The buffer's byteLength is
    // the unpadded size, which may be up to 3 bytes less than the chunk.
    nlohmann::json json = _json;
    if (!_bin.empty()) json["buffers"] = {{{"byteLength", _bin.size()}}};
    return Assemble(json.dump(), _bin);
}

std::string GlbBuilder::Assemble(const std::string& json, const std::string& bin, std::uint32_t declaredLength) {
    const std::string jsonChunk = Padded(json, ' ');
    const std::string binChunk = Padded(bin, '\0');
    std::string out = "glTF";
    PutU32(out, 2);
    // The header takes 12 bytes and each chunk 8 more: 10 bytes of JSON and 6 of data give 12 + 8
    // + 12 + 8 + 8 = 48. An empty buffer gets no chunk.
    const std::size_t total = 12 + 8 + jsonChunk.size() + (binChunk.empty() ? 0 : 8 + binChunk.size());
    // A nonzero `declaredLength` replaces the true total, so a test can make a file whose header
    // lies about its size.
    PutU32(out, declaredLength != 0 ? declaredLength : static_cast<std::uint32_t>(total));
    PutU32(out, static_cast<std::uint32_t>(jsonChunk.size()));
    PutU32(out, 0x4E4F534A);
    out += jsonChunk;
    if (!binChunk.empty()) {
        PutU32(out, static_cast<std::uint32_t>(binChunk.size()));
        PutU32(out, 0x004E4942);
        out += binChunk;
    }
    return out;
}

GlbBuilder Cube(float r, float g, float b, const glm::mat3& shape) {
    // The inverse transpose keeps normals perpendicular to their faces under uneven scaling;
    // `shape` has to be invertible.
    const glm::mat3 normalShape = glm::inverseTranspose(shape);
    // Each face: its normal axis and sign; four corners wound counter-clockwise seen from outside.
    std::vector<float> positions, normals;
    std::vector<std::uint32_t> indices;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {1.0f, -1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Faces share no vertices, because each needs its own normal: 6 faces give 24. The
            // third face starts at 8 and gets the indices 8, 9, 10, 8, 10, 11.
            const std::uint32_t base = static_cast<std::uint32_t>(positions.size() / 3);
            const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
            for (const auto& corner : corners) {
                glm::vec3 p(0.f), n(0.f);
                p[axis] = 0.5f * sign;
                // Mirroring one axis on the negative face keeps its corners counter-clockwise from
                // outside. A `shape` with a negative determinant would turn the winding round.
                p[u] = corner[0] * sign;
                p[v] = corner[1];
                n[axis] = sign;
                p = shape * p;
                n = glm::normalize(normalShape * n);
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {n.x, n.y, n.z});
            }
            for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
        }
    }
    GlbBuilder glb;
    glb.Json()["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {r, g, b, 1.0f}}}}}};
    const int mesh = glb.AddMesh(positions, indices, 0);
    // AddMesh writes positions only, so the normals are attached to its one primitive afterwards,
    // in the same vertex order.
    glb.Json()["meshes"].back()["primitives"][0]["attributes"]["NORMAL"] = glb.AddFloats(normals, "VEC3");
    glb.SetScene({glb.AddNode({{"mesh", mesh}})});
    return glb;
}

std::string CubeGlb(float r, float g, float b) { return Cube(r, g, b).Build(); }

}  // namespace tdl::test
