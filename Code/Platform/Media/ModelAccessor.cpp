/*
 * Turns the accessors of a parsed glTF model into typed vertex, index, joint and matrix arrays.
 * ViewOf resolves an accessor through BufferViewBytes to a bounds-checked View, a storage check
 * decides whether it suits the target, and the values are then copied through UintAt and FloatAt.
 * Those two do no checks of their own, so the checks must come first. ReadPrimitive handles
 * positions, other attributes, indices and joints in that order, and at the first refusal clears
 * the mesh except for its name and the reason.
 */
#include "Platform/Media/ModelAccessor.h"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

namespace tdl::platform {

namespace {

// What an attribute may be stored as.
enum Accept : unsigned {
    // The values are bits that callers combine: kFloat | kNormalized takes floats as well as
    // normalised bytes and shorts.
    kFloat = 1,
    kNormalized = 2,  // normalised unsigned bytes or shorts
    kUnsigned = 4,    // plain unsigned bytes or shorts
    kUnsignedInt = 8,
};

// A checked accessor: `count` elements of `components` components, `stride` bytes apart,
// all inside the file's buffer.
struct View {
    // Points at the first element, past the offsets of both the buffer view and the accessor. The
    // bytes belong to the model, so a View must not outlive it.
    const std::uint8_t* data = nullptr;
    std::uint64_t count = 0;
    std::uint64_t stride = 0;
    int componentType = 0;
    int componentBytes = 0;
    int components = 0;
    bool normalized = false;
};

// Zero stands for a type this reader does not know, which ViewOf turns into a refusal.
int ComponentBytes(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT2: return 4;
        case TINYGLTF_TYPE_MAT3: return 9;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
    }
}

std::optional<View> ViewOf(const tinygltf::Model& file, int id, std::string_view what, std::string& failure) {
    if (id < 0 || static_cast<std::size_t>(id) >= file.accessors.size()) {
        failure = fmt::format("{} accessor {} does not exist", what, id);
        return std::nullopt;
    }
    const auto& accessor = file.accessors[static_cast<std::size_t>(id)];
    View view;
    view.componentType = accessor.componentType;
    view.componentBytes = ComponentBytes(accessor.componentType);
    view.components = ComponentCount(accessor.type);
    view.normalized = accessor.normalized;
    view.count = accessor.count;
    if (view.componentBytes == 0 || view.components == 0) {
        failure = fmt::format("{} accessor {} has an unknown type", what, id);
        return std::nullopt;
    }
    // A sparse accessor keeps replacement values apart from its base data, and one without a
    // buffer view has no bytes to point at, so both are refused.
    if (accessor.sparse.isSparse || accessor.bufferView < 0) {
        failure = fmt::format("{} accessor {} has no plain buffer view", what, id);
        return std::nullopt;
    }
    const auto bytes = BufferViewBytes(file, accessor.bufferView, failure);
    if (!bytes) return std::nullopt;
    const std::uint64_t elementBytes =
        static_cast<std::uint64_t>(view.componentBytes) * static_cast<std::uint64_t>(view.components);
    const std::uint64_t byteStride = file.bufferViews[static_cast<std::size_t>(accessor.bufferView)].byteStride;
    // A stride of 0 means tightly packed elements: 12 bytes apart for a vec3 of floats.
    view.stride = byteStride != 0 ? byteStride : elementBytes;
    const std::uint64_t size = bytes->size();
    const std::uint64_t offset = accessor.byteOffset;
    // Each subtraction follows the comparison that keeps it from wrapping, and dividing avoids the
    // overflow that (count - 1) * stride could give. The stride test also keeps the divisor above
    // zero. With 12-byte elements, stride 16 and offset 8 in a view of 100 bytes, (100 - 8 - 12) /
    // 16 = 5, so 6 elements fit: the last starts at 88 and needs no padding after it.
    const bool fits = view.stride >= elementBytes &&
                      (view.count == 0 || (offset <= size && elementBytes <= size - offset &&
                                           view.count - 1 <= (size - offset - elementBytes) / view.stride));
    if (!fits) {
        failure = fmt::format("{} accessor {} of {} elements does not fit its buffer view of {} bytes", what, id,
                              view.count, size);
        return std::nullopt;
    }
    view.data = reinterpret_cast<const std::uint8_t*>(bytes->data()) + offset;
    return view;
}

// The component count must match exactly, so a vec4 is not cut down to a vec3. Bytes and shorts
// are judged by their normalized flag as well: normalised weights pass, normalised joint ids do
// not. Signed types are always refused.
bool Accepts(const View& view, int components, unsigned accept) {
    if (view.components != components) return false;
    switch (view.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return (accept & kFloat) != 0;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return (accept & (view.normalized ? kNormalized : kUnsigned)) != 0;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return !view.normalized && (accept & kUnsignedInt) != 0;
        default: return false;
    }
}

// Copies the bytes because the address need not be aligned for T, and reading through a cast
// pointer would then be undefined behaviour.
template <class T>
T Load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// In a float vec3 with stride 16, component 1 of element 2 lies 2 × 16 + 1 × 4 = 36 bytes in.
const std::uint8_t* At(const View& view, std::uint64_t element, int component) {
    return view.data + element * view.stride + static_cast<std::uint64_t>(component * view.componentBytes);
}

// The default is the 32-bit unsigned case, as the callers have ruled out signed and float storage.
std::uint32_t UintAt(const View& view, std::uint64_t element, int component) {
    const auto* at = At(view, element, component);
    switch (view.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *at;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return Load<std::uint16_t>(at);
        default: return Load<std::uint32_t>(at);
    }
}

// Normalised integers map to 0 to 1: a byte of 51 gives 51 / 255 = 0.2. The default is a 16-bit
// value, since the checks before reading leave no other type.
float FloatAt(const View& view, std::uint64_t element, int component) {
    switch (view.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return Load<float>(At(view, element, component));
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return static_cast<float>(UintAt(view, element, component)) / 255.0f;
        default: return static_cast<float>(UintAt(view, element, component)) / 65535.0f;
    }
}

template <class Vector, class Read>
std::vector<Vector> ReadAll(const View& view, Read read) {
    std::vector<Vector> values(view.count);
    for (std::uint64_t i = 0; i < view.count; ++i) {
        for (int c = 0; c < Vector::length(); ++c) values[i][c] = read(view, i, c);
    }
    return values;
}

// Reads one attribute into `target` when it has `components` of an accepted kind and one
// element per vertex.
template <class Vector, class Read>
bool ReadAttribute(const tinygltf::Model& file, int id, const std::string& name, unsigned accept,
                   std::optional<std::uint64_t> vertexCount, Read read, std::vector<Vector>& target,
                   std::string& failure) {
    const auto view = ViewOf(file, id, name, failure);
    if (!view) return false;
    if (!Accepts(*view, Vector::length(), accept)) {
        failure = fmt::format("attribute {} is not stored as its kind allows", name);
        return false;
    }
    // Positions are read without an expected count and set the one that the other attributes must
    // match.
    if (vertexCount && view->count != *vertexCount) {
        failure = fmt::format("attribute {} has {} vertices, not {}", name, view->count, *vertexCount);
        return false;
    }
    target = ReadAll<Vector>(*view, read);
    return true;
}

bool ReadIndices(const tinygltf::Model& file, int id, std::uint64_t vertexCount, CpuModel::Mesh& mesh,
                 std::string& failure) {
    const auto view = ViewOf(file, id, "index", failure);
    if (!view) return false;
    if (!Accepts(*view, 1, kUnsigned | kUnsignedInt)) {
        failure = "indices are not unsigned integers";
        return false;
    }
    // The list is filled while it is being checked, so a refusal leaves it half done in the mesh;
    // ReadPrimitive then discards it.
    auto& indices = mesh.indices.emplace(view->count);
    for (std::uint64_t i = 0; i < view->count; ++i) {
        indices[i] = UintAt(*view, i, 0);
        // With 24 vertices the valid indices are 0 to 23. Later code can look vertices up by these
        // indices without a check.
        if (indices[i] >= vertexCount) {
            failure = fmt::format("index {} is out of range for {} vertices", indices[i], vertexCount);
            return false;
        }
    }
    return true;
}

// All four ids of a vertex count, whatever their weights: with maxJoints 30, an id of 30 fails
// even if its weight is 0. A set the primitive lacks is empty and passes.
bool CheckJoints(const CpuModel::Mesh& mesh, std::uint32_t maxJoints, std::string& failure) {
    for (const auto& set : mesh.joints) {
        for (const auto& ids : set) {
            const std::uint32_t largest = std::max({ids.x, ids.y, ids.z, ids.w});
            if (largest >= maxJoints) {
                failure = fmt::format("joint {} is out of range for skins of at most {} joints", largest, maxJoints);
                return false;
            }
        }
    }
    return true;
}

bool ReadVertices(const tinygltf::Model& file, const tinygltf::Primitive& primitive, CpuModel::Mesh& mesh,
                  std::string& failure) {
    // Looked up before the loop, because the attributes come in name order and each needs the
    // vertex count that the positions give.
    const auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) {
        failure = "it has no positions";
        return false;
    }
    if (!ReadAttribute(file, position->second, "POSITION", kFloat, std::nullopt, FloatAt, mesh.positions, failure)) {
        return false;
    }
    const std::uint64_t count = mesh.positions.size();
    // POSITION comes round again here and matches no branch. It is passed over without failing, as
    // are attributes not used here, such as TANGENT.
    for (const auto& [name, id] : primitive.attributes) {
        bool read = true;
        if (name == "NORMAL") {
            read = ReadAttribute(file, id, name, kFloat, count, FloatAt, mesh.normals, failure);
        } else if (name == "TEXCOORD_0") {
            read = ReadAttribute(file, id, name, kFloat | kNormalized, count, FloatAt, mesh.texCoords, failure);
            // glTF measures v from the top of the picture, while imported images have their bottom
            // row first, so 0.25 becomes 0.75.
            for (auto& uv : mesh.texCoords) uv.y = 1.0f - uv.y;
        } else if (name == "JOINTS_0" || name == "JOINTS_1") {
            // The last character of the name picks the set: '1' - '0' is 1.
            read = ReadAttribute(file, id, name, kUnsigned, count, UintAt, mesh.joints[name.back() - '0'], failure);
        } else if (name == "WEIGHTS_0" || name == "WEIGHTS_1") {
            read = ReadAttribute(file, id, name, kFloat | kNormalized, count, FloatAt, mesh.weights[name.back() - '0'],
                                 failure);
        } else if (!name.empty() && name.front() == '_') {
            // glTF marks application-specific attributes with a leading underscore; their names
            // are noted but their data is not read.
            mesh.customAttributes.push_back(name);
        }
        if (!read) return false;
    }
    return true;
}

}  // namespace

// The result points into the model's own buffer, so it is valid only while that buffer lives
// unchanged.
std::optional<std::string_view> BufferViewBytes(const tinygltf::Model& file, int bufferView, std::string& failure) {
    if (bufferView < 0 || static_cast<std::size_t>(bufferView) >= file.bufferViews.size()) {
        failure = fmt::format("buffer view {} does not exist", bufferView);
        return std::nullopt;
    }
    const auto& view = file.bufferViews[static_cast<std::size_t>(bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= file.buffers.size()) {
        failure = fmt::format("buffer {} of buffer view {} does not exist", view.buffer, bufferView);
        return std::nullopt;
    }
    const auto& data = file.buffers[static_cast<std::size_t>(view.buffer)].data;
    const std::uint64_t size = data.size();
    // Comparing the offset first keeps the subtraction from wrapping, where the sum of offset and
    // length could. 40 bytes at offset 64 fit a buffer of 104 bytes but not one of 100.
    if (view.byteOffset > size || view.byteLength > size - view.byteOffset) {
        failure = fmt::format("buffer view {} of {} bytes at {} runs past its buffer of {} bytes", bufferView,
                              view.byteLength, view.byteOffset, size);
        return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char*>(data.data()) + view.byteOffset, view.byteLength);
}

std::optional<std::vector<glm::mat4>> ReadMatrices(const tinygltf::Model& file, int accessor, std::string& failure) {
    const auto view = ViewOf(file, accessor, "matrix", failure);
    if (!view) return std::nullopt;
    if (view->components != 16 || view->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        failure = "the matrices are not 4x4 floats";
        return std::nullopt;
    }
    std::vector<glm::mat4> matrices(view->count);
    for (std::uint64_t i = 0; i < view->count; ++i) {
        // Both glTF and glm store matrices column by column: component 13 goes to column 3, row 1,
        // the y translation.
        for (int c = 0; c < 16; ++c) matrices[i][c / 4][c % 4] = FloatAt(*view, i, c);
    }
    return matrices;
}

void ReadPrimitive(const tinygltf::Model& file, const tinygltf::Primitive& primitive, std::uint32_t maxJoints,
                   CpuModel::Mesh& mesh) {
    std::string failure;
    bool read = false;
    // glTF numbers its modes from 0, points, to 6, triangle fan. The range is tested before the
    // cast below, which relies on CpuModel::Primitive using the same numbers.
    if (primitive.mode < TINYGLTF_MODE_POINTS || primitive.mode > TINYGLTF_MODE_TRIANGLE_FAN) {
        failure = fmt::format("primitive mode {} is unknown", primitive.mode);
    } else {
        mesh.primitive = static_cast<CpuModel::Primitive>(primitive.mode);
        // The chain stops at the first failure, so its reason is not overwritten. Indices need the
        // position count and the joint check needs the joints, hence the order. A negative
        // accessor id means the primitive has no indices.
        read = ReadVertices(file, primitive, mesh, failure) &&
               (primitive.indices < 0 || ReadIndices(file, primitive.indices, mesh.positions.size(), mesh, failure)) &&
               (maxJoints == 0 || CheckJoints(mesh, maxJoints, failure));
    }
    if (read) {
        mesh.loaded = true;
        return;
    }
    // Saved before the reset wipes it. The reset drops whatever was read before the failure, so no
    // half-filled vertex data remains.
    const std::string name = std::move(mesh.name);
    mesh = CpuModel::Mesh{};
    mesh.name = name;
    mesh.failure = std::move(failure);
}

}  // namespace tdl::platform
