#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Media/CpuModel.h"

namespace tinygltf {
class Model;
struct Primitive;
}  // namespace tinygltf

namespace tdl::platform {

// Reading the binary data of a parsed glTF file. Every id and byte range is checked in 64
// bits before a byte is read, so a file can only allocate what its own size justifies; a
// refusal leaves the reason in `failure`.

// The bytes of a buffer view.
std::optional<std::string_view> BufferViewBytes(const tinygltf::Model& file, int bufferView, std::string& failure);
// The 4x4 float matrices of an accessor.
std::optional<std::vector<glm::mat4>> ReadMatrices(const tinygltf::Model& file, int accessor, std::string& failure);
// Fills the primitive's vertices, indices and joints; `mesh.loaded` tells whether it could.
// A joint id must be below `maxJoints` when the model has skins.
void ReadPrimitive(const tinygltf::Model& file, const tinygltf::Primitive& primitive, std::uint32_t maxJoints,
                   CpuModel::Mesh& mesh);

}  // namespace tdl::platform
