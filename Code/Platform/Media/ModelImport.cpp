/*
 * Imports a binary glTF file from memory into a CpuModel. Import checks the container, has
 * tinygltf parse it, then converts textures, materials, skins, nodes, meshes and the scene in that
 * order, because later steps use what earlier ones stored. A broken container or unreadable JSON
 * gives no model, while a bad texture, skin, primitive or scene is marked in its own record and
 * the rest still loads. DecodedImages carries pictures from the parser's callback to ReadTextures.
 */
#include "Platform/Media/ModelImport.h"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Media/ImageImport.h"
#include "Platform/Media/ModelAccessor.h"

namespace tdl::platform {

namespace {

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
// The type that the first chunk must have and no later chunk may have.
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
// Magic, version and total length, four bytes each.
constexpr std::uint64_t kGlbHeaderBytes = 12;
// Length and type, four bytes each; the length does not include these eight bytes.
constexpr std::uint64_t kChunkHeaderBytes = 8;

// The most pixels an embedded texture may have: a few bytes of a compressed file can claim
// a picture whose decoding would take gigabytes.
constexpr std::uint64_t kMaxTexturePixels = std::uint64_t{4096} * 4096;

void ReportFailure(std::string_view why) {
    WriteOutputLine(OutputChannel::Error, fmt::format("model import failed: {}", why));
}

// Copied because the position need not be aligned. There is no bounds check, so callers must know
// that four bytes remain.
std::uint32_t ReadU32(std::string_view data, std::uint64_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

// The container is checked here in 64 bits before the parser sees it: the parser trusts
// chunk lengths that a file can make wrap around.
bool CheckContainer(std::string_view glb) {
    const std::uint64_t size = glb.size();
    // Twenty bytes hold the file header and one chunk header, which also puts the reads at 0 and 8
    // in range.
    if (size < kGlbHeaderBytes + kChunkHeaderBytes || ReadU32(glb, 0) != kGlbMagic) {
        ReportFailure("the data is not a glTF binary file");
        return false;
    }
    // Import hands the size to the parser as an unsigned int, which a larger value would wrap.
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        ReportFailure("the file is larger than 4 GiB");
        return false;
    }
    const std::uint64_t length = ReadU32(glb, 8);
    // A stated length below the real size is accepted, and the walk below then stops at the stated
    // length.
    if (length > size) {
        ReportFailure(fmt::format("the header gives {} bytes but the file has {}", length, size));
        return false;
    }
    std::uint64_t at = kGlbHeaderBytes;
    bool first = true;
    while (at < length) {
        if (length - at < kChunkHeaderBytes) {
            ReportFailure(fmt::format("a chunk header at byte {} is cut short", at));
            return false;
        }
        const std::uint64_t chunkLength = ReadU32(glb, at);
        const std::uint32_t type = ReadU32(glb, at + 4);
        // Eight bytes are known to be left, so the subtraction cannot wrap. With a length of 100
        // and a chunk at 12, its content may take up to 80 bytes.
        if (chunkLength > length - at - kChunkHeaderBytes) {
            ReportFailure(fmt::format("the chunk at byte {} runs past the end of the file", at));
            return false;
        }
        if (first && (type != kJsonChunk || chunkLength == 0)) {
            ReportFailure("the file does not start with a JSON chunk");
            return false;
        }
        if (!first && type == kJsonChunk) {
            ReportFailure("the file has a second JSON chunk");
            return false;
        }
        first = false;
        // Advances by at least 8 bytes, so the walk ends even with empty chunks, and the check
        // above keeps it from passing the length.
        at += kChunkHeaderBytes + chunkLength;
    }
    // True when the stated length is 12 or less, as the loop then never ran.
    if (first) {
        ReportFailure("the file has no JSON chunk");
        return false;
    }
    return true;
}

// These four callbacks stand in for tinygltf's own file access, so a path named in the model is
// neither opened nor written.
bool RefuseFileExists(const std::string&, void*) { return false; }
std::string KeepPath(const std::string& path, void*) { return path; }
bool RefuseRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err = "files outside the model are not read: " + path;
    return false;
}
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are not written";
    return false;
}

std::optional<Image> DecodeEmbedded(std::string_view data, std::string& failure) {
    // A grey texture becomes colour here, as the models draw it.
    auto imported = ImportImageWithin(data, {.maxPixels = kMaxTexturePixels}, GreyChannels::asColour);
    // Tested before the missing image, because a refused picture has no image either and would get
    // the vaguer message. A picture of 8192 × 4096 has 33,554,432 pixels, twice the 16,777,216
    // allowed.
    if (imported.refused) {
        const std::uint64_t pixels =
            static_cast<std::uint64_t>(imported.refused->width) * static_cast<std::uint64_t>(imported.refused->height);
        failure = fmt::format("the embedded image of {} pixels is larger than {}", pixels, kMaxTexturePixels);
    } else if (!imported.image) {
        failure = "the embedded image cannot be decoded";
    }
    return std::move(imported.image);
}

// Images embedded as data URIs arrive here decoded from base64; images in buffer views are
// decoded after parsing, once their range has been checked, so this reads nothing of theirs.
struct DecodedImages {
    // An entry without an image means that decoding failed, with the reason under the same index
    // in failures. No entry means the parser never handed over any data for that image.
    std::map<int, std::optional<Image>> byIndex;
    std::map<int, std::string> failures;
};

// Returns true even when the picture cannot be decoded: false would make tinygltf reject the whole
// model, while this way only the textures using that picture fail.
bool CollectImage(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                  const unsigned char* bytes, int size, void* user) {
    if (image->bufferView >= 0 || size <= 0) return true;
    auto& images = *static_cast<DecodedImages*>(user);
    images.byIndex[index] = DecodeEmbedded(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)), images.failures[index]);
    return true;
}

// Writes each line of the parser's text separately and skips blank ones, so two messages with an
// empty line between them give two output lines.
void ReportParserText(OutputChannel channel, const std::string& text) {
    std::string::size_type start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) WriteOutputLine(channel, text.substr(start, end - start));
        start = end + 1;
    }
}

// The index must be below the number of images, which ReadTextures checks. Buffer view images are
// decoded here, on demand; the others are looked up among those the callback decoded.
std::optional<Image> ImageOf(const tinygltf::Model& file, std::size_t index, DecodedImages& decoded,
                             std::string& failure) {
    const auto& source = file.images[index];
    if (source.bufferView >= 0) {
        const auto bytes = BufferViewBytes(file, source.bufferView, failure);
        if (!bytes) return std::nullopt;
        return DecodeEmbedded(*bytes, failure);
    }
    const auto found = decoded.byIndex.find(static_cast<int>(index));
    // Such an image has neither a buffer view nor decoded data, as when its URI names a separate
    // file.
    if (found == decoded.byIndex.end()) {
        failure = fmt::format("image {} is outside the file", index);
        return std::nullopt;
    }
    if (!found->second) failure = decoded.failures[static_cast<int>(index)];
    return found->second;
}

// tinygltf uses -1 for a filter the file leaves out, and the default then stays.
int FilterOr(int value, int fallback) { return value >= 0 ? value : fallback; }

void ReadTextures(const tinygltf::Model& file, DecodedImages& decoded, CpuModel& model) {
    // The outer optional tells whether an image has been tried, the inner one whether that worked.
    // Textures sharing an image decode it once, and a failure is remembered instead of being
    // repeated.
    std::vector<std::optional<std::optional<Image>>> images(file.images.size());
    std::vector<std::string> imageFailures(file.images.size());
    for (const auto& source : file.textures) {
        // Added before any check, so that texture numbers stay the same as in the file; materials
        // refer to them by number.
        CpuModel::Texture& texture = model.textures.emplace_back();
        // A negative id means that no sampler is named, which is valid and keeps the defaults;
        // only an id past the end is an error.
        const bool samplerValid = source.sampler < 0 || static_cast<std::size_t>(source.sampler) < file.samplers.size();
        if (source.source < 0 || static_cast<std::size_t>(source.source) >= file.images.size() || !samplerValid) {
            texture.failure = fmt::format("its image {} or sampler {} does not exist", source.source, source.sampler);
            continue;
        }
        // Set before the image is looked up, so a texture whose picture fails still has its
        // sampler settings.
        texture.described = true;
        if (source.sampler >= 0) {
            const auto& sampler = file.samplers[static_cast<std::size_t>(source.sampler)];
            texture.sampler.magFilter = FilterOr(sampler.magFilter, texture.sampler.magFilter);
            texture.sampler.minFilter = FilterOr(sampler.minFilter, texture.sampler.minFilter);
            texture.sampler.wrapS = sampler.wrapS;
            texture.sampler.wrapT = sampler.wrapT;
        }
        const auto index = static_cast<std::size_t>(source.source);
        if (!images[index]) images[index] = ImageOf(file, index, decoded, imageFailures[index]);
        const auto& image = *images[index];
        if (!image) {
            texture.failure = imageFailures[index];
        } else if (image->Format() != PixelFormat::RGB8 && image->Format() != PixelFormat::RGBA8) {
            // The import keeps 16-bit depth, so such pictures are turned away here. Grey ones have
            // already been spread to colour.
            texture.failure = fmt::format("its image is {}, not RGB8 or RGBA8", PixelFormatName(image->Format()));
        } else {
            // Copied, not moved, since a later texture may use the same cached image.
            texture.image = image;
        }
    }
}

void ReadMaterials(const tinygltf::Model& file, CpuModel& model) {
    for (const auto& source : file.materials) {
        CpuModel::Material& material = model.materials.emplace_back();
        material.name = source.name;
        const auto& pbr = source.pbrMetallicRoughness;
        const auto& texture = pbr.baseColorTexture;
        // The vertices carry only texture coordinate set 0, so a material that asks for another
        // set, or for a missing texture, keeps its place in the list but stays unloaded.
        if (texture.index >= 0 &&
            (static_cast<std::size_t>(texture.index) >= file.textures.size() || texture.texCoord != 0)) {
            continue;
        }
        material.loaded = true;
        // With any other number of values the material's default colour stays.
        if (pbr.baseColorFactor.size() == 4) {
            for (int c = 0; c < 4; ++c)
                material.diffuse[c] = static_cast<float>(pbr.baseColorFactor[static_cast<std::size_t>(c)]);
        }
        if (texture.index >= 0) material.diffuseTexture = static_cast<std::uint32_t>(texture.index);
        material.doubleSided = source.doubleSided;
    }
}

void ReadSkins(const tinygltf::Model& file, CpuModel& model) {
    for (const auto& source : file.skins) {
        CpuModel::Skin& skin = model.skins.emplace_back();
        skin.name = source.name;
        for (const int joint : source.joints) {
            // Checked against the file's nodes, because the model's own are not filled until
            // ReadNodes runs.
            if (joint < 0 || static_cast<std::size_t>(joint) >= file.nodes.size()) {
                skin.failure = fmt::format("joint node {} does not exist", joint);
                break;
            }
            skin.joints.push_back(static_cast<std::uint32_t>(joint));
        }
        // The break above leaves only the joint loop; this skips the rest of the broken skin and
        // goes on with the next one.
        if (!skin.failure.empty()) continue;
        if (source.inverseBindMatrices < 0) {
            // In glTF, leaving these matrices out means that each is the identity.
            skin.inverseBind.assign(skin.joints.size(), glm::mat4(1.0f));
        } else {
            auto matrices = ReadMatrices(file, source.inverseBindMatrices, skin.failure);
            if (!matrices) continue;
            // Too few matrices would leave joints without one, so the skin fails. A surplus is cut
            // below: 20 matrices for 18 joints keep the first 18.
            if (matrices->size() < skin.joints.size()) {
                skin.failure =
                    fmt::format("{} inverse bind matrices for {} joints", matrices->size(), skin.joints.size());
                continue;
            }
            matrices->resize(skin.joints.size());
            skin.inverseBind = std::move(*matrices);
        }
        skin.loaded = true;
    }
}

// A list of the wrong length, including the empty one of a property left out, leaves the target
// untouched, so the node keeps its default.
template <int N>
bool ReadFloatsInto(const std::vector<double>& source, glm::vec<N, float>& target) {
    if (source.size() != N) return false;
    for (int c = 0; c < N; ++c) target[c] = static_cast<float>(source[static_cast<std::size_t>(c)]);
    return true;
}

void ReadNodes(const tinygltf::Model& file, CpuModel& model) {
    for (const auto& source : file.nodes) {
        CpuModel::Node& node = model.nodes.emplace_back();
        node.name = source.name;
        // A full matrix takes precedence over separate translation, rotation and scale. Its values
        // run column by column: value 12 goes to column 3, row 0, the x translation.
        if (source.matrix.size() == 16) {
            glm::mat4 matrix(1.0f);
            for (int i = 0; i < 16; ++i)
                matrix[i / 4][i % 4] = static_cast<float>(source.matrix[static_cast<std::size_t>(i)]);
            node.matrix = matrix;
        } else {
            ReadFloatsInto(source.translation, node.translation);
            ReadFloatsInto(source.scale, node.scaling);
            glm::vec4 rotation;
            // glTF stores a quaternion as x, y, z, w, but this glm constructor takes w first. The
            // local vector is left unset when the read fails, so it is used only on success.
            if (ReadFloatsInto(source.rotation, rotation))
                node.rotation = glm::quat(rotation.w, rotation.x, rotation.y, rotation.z);
        }
        if (source.skin >= 0 && static_cast<std::size_t>(source.skin) < file.skins.size()) {
            node.skin = static_cast<std::uint32_t>(source.skin);
        }
    }
}

// The mesh records of each glTF mesh: one record per primitive.
struct MeshRecords {
    // A range in the model's flat mesh list: glTF meshes of 2 and 3 primitives give first 0, count
    // 2 and first 2, count 3.
    std::size_t first = 0;
    std::size_t count = 0;
};

std::vector<MeshRecords> ReadMeshes(const tinygltf::Model& file, CpuModel& model) {
    std::vector<MeshRecords> records;
    // Depends on the skins, so ReadSkins must have run; ReadPrimitive skips its joint check when
    // this is 0.
    const std::uint32_t maxJoints = model.MaxSkinJoints();
    for (const auto& source : file.meshes) {
        // Recorded before the primitives are appended, while the list's size is still the index of
        // the first one.
        records.push_back({model.meshes.size(), source.primitives.size()});
        for (const auto& primitive : source.primitives) {
            CpuModel::Mesh& mesh = model.meshes.emplace_back();
            mesh.name = source.name;
            ReadPrimitive(file, primitive, maxJoints, mesh);
            // Set after ReadPrimitive, which resets the whole mesh on failure and would wipe the
            // material.
            if (primitive.material >= 0 && static_cast<std::size_t>(primitive.material) < file.materials.size()) {
                mesh.material = primitive.material;
            }
        }
    }
    for (std::size_t n = 0; n < file.nodes.size(); ++n) {
        const int mesh = file.nodes[n].mesh;
        // This is the glTF mesh number, an index into the returned records and not into the
        // model's mesh list. The nodes must already exist, one for each in the file.
        if (mesh >= 0 && static_cast<std::size_t>(mesh) < file.meshes.size())
            model.nodes[n].mesh = static_cast<std::uint32_t>(mesh);
    }
    return records;
}

// Gives every node of the scene its parent; a node reached twice (a second parent or a
// cycle) or a missing node breaks the hierarchy.
bool ReadHierarchy(const tinygltf::Model& file, const tinygltf::Scene& source, CpuModel::Scene& scene,
                   std::string& failure) {
    // An empty slot is a node outside the scene, -1 is a root, and any other value is the parent's
    // node number.
    scene.parents.assign(file.nodes.size(), std::nullopt);
    // An explicit stack instead of recursion, so deep nesting cannot exhaust the call stack. Nodes
    // are pushed in reverse to be popped in file order.
    std::vector<std::pair<int, std::int32_t>> pending;
    for (auto it = source.nodes.rbegin(); it != source.nodes.rend(); ++it) pending.emplace_back(*it, -1);
    while (!pending.empty()) {
        const auto [node, parent] = pending.back();
        pending.pop_back();
        if (node < 0 || static_cast<std::size_t>(node) >= file.nodes.size()) {
            failure = fmt::format("node {} does not exist", node);
            return false;
        }
        auto& slot = scene.parents[static_cast<std::size_t>(node)];
        // This also ends cycles: if 0 has child 1 and 1 has child 0, node 0 comes up again with
        // parent 1, finds its slot filled and is refused.
        if (slot) {
            failure = fmt::format("node {} has more than one parent", node);
            return false;
        }
        slot = parent;
        const auto& children = file.nodes[static_cast<std::size_t>(node)].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(*it, node);
    }
    return true;
}

void ReadScene(const tinygltf::Model& file, const std::vector<MeshRecords>& records, CpuModel& model) {
    // A glTF file may have no scenes; the model then has neither a scene nor a scene failure.
    if (file.scenes.empty()) return;
    // With no default named, the first scene is used.
    const int index = file.defaultScene >= 0 ? file.defaultScene : 0;
    if (static_cast<std::size_t>(index) >= file.scenes.size()) {
        model.sceneFailure = fmt::format("the default scene {} does not exist", index);
        return;
    }
    const auto& source = file.scenes[static_cast<std::size_t>(index)];
    // Built aside and moved in at the end, so a broken hierarchy does not leave a partial scene in
    // the model.
    CpuModel::Scene scene;
    scene.name = source.name;
    if (!ReadHierarchy(file, source, scene, model.sceneFailure)) return;
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        if (!scene.parents[n] || !model.nodes[n].mesh) continue;
        const MeshRecords& meshRecords = records[*model.nodes[n].mesh];
        // One instance per primitive: a node whose mesh has first 2 and count 3 adds records 2, 3
        // and 4. Primitives that failed to load are listed too, and -1 stands for no material.
        for (std::size_t r = meshRecords.first; r < meshRecords.first + meshRecords.count; ++r) {
            scene.meshInstances.push_back(
                {static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(r), model.meshes[r].material.value_or(-1)});
        }
    }
    model.scene = std::move(scene);
}

std::optional<CpuModel> Import(std::string_view glb) {
    if (!CheckContainer(glb)) return std::nullopt;
    tinygltf::TinyGLTF parser;
    parser.SetFsCallbacks({RefuseFileExists, KeepPath, RefuseRead, RefuseWrite, nullptr});
    DecodedImages decoded;
    // The parser holds this address and fills the object while it parses, so it must live until
    // the parse returns.
    parser.SetImageLoader(CollectImage, &decoded);
    tinygltf::Model file;
    std::string error, warning;
    const bool parsed =
        parser.LoadBinaryFromMemory(&file, &error, &warning, reinterpret_cast<const unsigned char*>(glb.data()),
                                    static_cast<unsigned int>(glb.size()), "");
    // Written before the result is tested, so that the messages of a failed parse are not lost.
    ReportParserText(OutputChannel::Warning, warning);
    ReportParserText(OutputChannel::Error, error);
    if (!parsed) {
        ReportFailure("the glTF content cannot be read");
        return std::nullopt;
    }
    CpuModel model;
    ReadTextures(file, decoded, model);
    ReadMaterials(file, model);
    ReadSkins(file, model);
    ReadNodes(file, model);
    const auto records = ReadMeshes(file, model);
    ReadScene(file, records, model);
    model.animationCount = file.animations.size();
    return model;
}

}  // namespace

// An exception, such as a failed allocation, ends as an empty result and a line on the error
// channel instead of reaching the caller.
std::optional<CpuModel> ImportModel(std::string_view glb) {
    try {
        return Import(glb);
    } catch (const std::exception& error) {
        ReportFailure(error.what());
    } catch (...) {
        ReportFailure("unknown error");
    }
    return std::nullopt;
}

}  // namespace tdl::platform
