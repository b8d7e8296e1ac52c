/*
 * Turns a glb file into GPU textures, meshes, shader programs and a flat list of drawables. Load
 * reads and checks the file, imports it into a CPU model and has LoadModel fill a new buffer from
 * it. Textures, meshes and skins come first, because LoadScene refers to them by their index in
 * the file; a piece that fails keeps an empty place so that the later indices still fit. Broken
 * pieces are skipped with a warning, while a failed import, a skin too large for the GL or a
 * failed scene yields no model.
 */
#include "88.Managers/BufferMgr/CModelBufferImpl.h"

#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <sstream>
#include <string>

#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Phong/NPhong.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Gl/GlLimits.h"
#include "Platform/Gl/ModelMesh.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Media/MeshTools.h"
#include "Platform/Media/ModelImport.h"

namespace tdl {

namespace {

using platform::CpuModel;
using platform::OutputChannel;
using platform::OutputLine;

// The size of each of the two joint sets of a skinned vertex, the primary and the secondary, so up
// to eight joints can move one vertex.
constexpr std::uint32_t kPerVertexJoints = 4;
// Vertex uniform vectors the model programs use besides the joint matrices: transformation,
// projection, normal matrix, light positions and the small ones, with room to spare.
constexpr std::uint32_t kOtherVertexUniformVectors = 32;
// A 4x4 matrix takes one uniform vector for each of its columns.
constexpr std::uint32_t kVectorsPerMatrix = 4;
// The programs of the variants, in the order of `Variant`: their flags and light counts.
constexpr NPhong::Flags kVariantFlags[] = {0, NPhong::DiffuseTexture, 0, NPhong::AmbientTexture};
// Read in step with kVariantFlags: the first two programs are lit, plain and with a diffuse
// texture, and the last two have no lights, plain and with an ambient texture. A new variant needs
// an entry in both arrays.
constexpr std::uint32_t kVariantLights[] = {CModelBufferImpl::kLightSlots, CModelBufferImpl::kLightSlots, 0, 0};

// With 0 joints every skinning setting stays off, which gives the program for unskinned meshes.
NPhong::Configuration ConfigurationOf(NPhong::Flags flags, std::uint32_t lights, std::uint32_t joints) {
    NPhong::Configuration configuration;
    configuration.flags = flags | (joints > 0 ? NPhong::DynamicPerVertexJointCount : 0u);
    configuration.lightCount = lights;
    configuration.jointCount = joints;
    configuration.perVertexJointCount = joints > 0 ? kPerVertexJoints : 0;
    configuration.secondaryPerVertexJointCount = joints > 0 ? kPerVertexJoints : 0;
    return configuration;
}

// Runs `make`, turning what it says on the error channel into one warning: a file that makes
// no model is the load's one error, and these words are its cause.
template <class Make>
auto AsCause(Make make) {
    std::ostringstream said;
    // The redirect lives only inside this lambda, so it has ended before the collected text is
    // read and written out as a warning. The text is written whether or not `make` succeeded.
    auto made = [&] {
        const platform::OutputRedirect redirect(OutputChannel::Error, said);
        return make();
    }();
    std::string cause = said.str();
    if (cause.ends_with('\n')) cause.pop_back();
    if (!cause.empty()) platform::WriteOutputLine(OutputChannel::Warning, cause);
    return made;
}

// The joint count sizes a uniform array of the skinned programs' vertex stage.
bool SkinsFitTheGl(std::uint32_t joints) {
    if (joints == 0) return true;
    const std::uint64_t needed = static_cast<std::uint64_t>(joints) * kVectorsPerMatrix + kOtherVertexUniformVectors;
    const std::uint32_t offered = platform::gl::MaxVertexUniformVectors();
    if (needed <= offered) return true;
    OutputLine(OutputChannel::Error) << "Cannot load a skin of" << joints << "joints: it needs" << needed
                                     << "vertex uniform vectors, the GL offers" << offered;
    return false;
}

// Points and lines have no faces to derive normals from, so they are left without.
bool IsTriangles(CpuModel::Primitive primitive) {
    return primitive == CpuModel::Primitive::Triangles || primitive == CpuModel::Primitive::TriangleStrip ||
           primitive == CpuModel::Primitive::TriangleFan;
}

// Meant for strips and fans alone: whatever is not a strip is named a fan.
const char* PrimitiveName(CpuModel::Primitive primitive) {
    return primitive == CpuModel::Primitive::TriangleStrip ? "MeshPrimitive::TriangleStrip"
                                                           : "MeshPrimitive::TriangleFan";
}

// Takes the values a sampler holds for GL filters and keeps only how texels are filtered within
// one mipmap level. What is not one of the three nearest modes becomes linear, so 0x2702 gives
// nearest and 0x2701 gives linear.
platform::gl::TextureFilter FilterOf(int glFilter) {
    constexpr int kNearest = 0x2600;
    constexpr int kNearestMipmapNearest = 0x2700;
    constexpr int kNearestMipmapLinear = 0x2702;
    const bool nearest = glFilter == kNearest || glFilter == kNearestMipmapNearest || glFilter == kNearestMipmapLinear;
    return nearest ? platform::gl::TextureFilter::nearest : platform::gl::TextureFilter::linear;
}

// The normals a triangle mesh without them is lit with, as the mesh is compiled.
void GenerateNormals(CpuModel::Mesh& mesh) {
    const bool fanOrStrip = mesh.primitive != CpuModel::Primitive::Triangles;
    // Noted before the conversion below, which gives each strip or fan an index list. Asked
    // afterwards, an unindexed strip would wrongly count as indexed and get smooth normals.
    const bool indexed = mesh.indices.has_value();
    if (fanOrStrip) {
        OutputLine(OutputChannel::Debug) << "Mesh" << mesh.name << "doesn't have normals, generating"
                                         << (indexed ? "smooth ones using information from the index buffer for a"
                                                     : "flat ones for a")
                                         << PrimitiveName(mesh.primitive);
        // An unindexed mesh passes an empty list, with the vertex count to go by. The primitive
        // must change together with the indices: a strip of 5 vertices becomes 3 separate
        // triangles with 9 indices.
        mesh.indices = platform::TriangleListIndices(
            mesh.primitive, mesh.indices.value_or(std::vector<std::uint32_t>{}), mesh.positions.size());
        mesh.primitive = CpuModel::Primitive::Triangles;
    } else {
        OutputLine(OutputChannel::Debug) << "Mesh" << mesh.name << "doesn't have normals, generating"
                                         << (indexed ? "smooth ones using information from the index buffer"
                                                     : "flat ones");
    }
    // Smooth normals belong to vertices that triangles share through the indices. A flat normal
    // belongs to one triangle, so shared vertices have to be split up before flat ones are worked
    // out.
    if (indexed) {
        mesh.normals = platform::SmoothNormals(*mesh.indices, mesh.positions);
    } else {
        platform::Deindex(mesh);
        mesh.normals = platform::FlatNormals(mesh.positions);
    }
}

// A matrix given by the file wins over the separate parts. Otherwise a point is scaled first, then
// rotated, then moved.
glm::mat4 LocalMatrix(const CpuModel::Node& node) {
    if (node.matrix) return *node.matrix;
    return glm::translate(glm::mat4(1.f), node.translation) * glm::mat4_cast(node.rotation) *
           glm::scale(glm::mat4(1.f), node.scaling);
}

// Every node's transformation below the model root, through its parents; nodes outside the
// scene stay absent.
std::vector<std::optional<glm::mat4>> RootRelative(const CpuModel& model) {
    // Needs a model with a scene. An absent parent marks a node outside the scene, and a negative
    // one marks a node directly below the root.
    const auto& parents = model.scene->parents;
    std::vector<std::optional<glm::mat4>> placed(parents.size());
    for (std::size_t node = 0; node < parents.size(); ++node) {
        if (!parents[node]) continue;
        // Walk up to the first placed ancestor, then down again.
        std::vector<std::size_t> chain;
        // Parents may come after their children in the file. If node 0 hangs below node 2 and node
        // 2 below the root, the chain is 0, 2; it is placed as 2, then 0, and node 2 has nothing
        // left to do at its own turn. Each node's matrix is thus worked out once.
        for (std::int32_t at = static_cast<std::int32_t>(node); at >= 0 && !placed[static_cast<std::size_t>(at)];
             at = *parents[static_cast<std::size_t>(at)]) {
            chain.push_back(static_cast<std::size_t>(at));
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const std::int32_t parent = *parents[*it];
            const glm::mat4 above = parent >= 0 ? *placed[static_cast<std::size_t>(parent)] : glm::mat4(1.f);
            placed[*it] = above * LocalMatrix(model.nodes[*it]);
        }
    }
    return placed;
}

}  // namespace

// The unskinned programs are the same for every model. The skinned ones wait for LoadSkins, since
// the joint count sizes their arrays.
CModelBufferImpl::CModelBufferImpl() {
    for (int v = 0; v < kVariants; ++v) {
        _shaders[v].program = std::make_unique<NPhong>(ConfigurationOf(kVariantFlags[v], kVariantLights[v], 0));
    }
}

CModelBufferImpl::~CModelBufferImpl() = default;

// Returns a complete model or null. Null without a report of a load failure means there is no
// stream loader or the skins do not fit the GL.
std::shared_ptr<CModelBufferImpl> CModelBufferImpl::Load(const NFilepath& path) {
    if (!CStreamLoadMgr::Exists()) return nullptr;
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    const auto stream = loader.get_stream(path, StreamLifetime::temporary, StreamDirectory::data);
    if (!stream) {
        CStreamLoadMgr::ReportLoadFailure(path, loader.UnreadFault(path, StreamDirectory::data));
        return nullptr;
    }
    // The ending is taken from the path of the stream, not from the one asked for, and compared
    // case by case: "a.b.glb" passes and "a.GLB" does not. A name without a dot is compared whole.
    const tstring& text = stream->getFilepath().GetText();
    const auto dot = text.rfind(L'.');
    if ((dot == tstring::npos ? text : text.substr(dot + 1)) != L"glb") {
        CStreamLoadMgr::ReportLoadFailure(path, LoadFault::unsupported_format);
        return nullptr;
    }
    auto cpu = AsCause([&] { return platform::ImportModel(stream->content()); });
    // Refused before any program is built: a program whose joint array the GL cannot hold
    // would not build, and that stops the process. That is the GL's limit, said on its own.
    if (cpu && !SkinsFitTheGl(cpu->MaxSkinJoints())) return nullptr;
    std::shared_ptr<CModelBufferImpl> model;
    if (cpu) {
        model.reset(new CModelBufferImpl());
        model->_path = stream->getFilepath();
        // A model that fails halfway is dropped here, so the caller never gets a partly filled
        // one.
        if (!AsCause([&] { return model->LoadModel(*cpu); })) model.reset();
    }
    // Both a failed import and a failed LoadModel end up here.
    if (!model) {
        // A file put right since loads on the next ask.
        loader.drop_cached_stream(path);
        CStreamLoadMgr::ReportLoadFailure(path, LoadFault::corrupt);
    }
    return model;
}

// The scene step comes last because it looks up the records and joint matrices the earlier steps
// leave behind. It alone can fail the load.
bool CModelBufferImpl::LoadModel(CpuModel& model) {
    LoadTextures(model);
    OutputLine(OutputChannel::Debug) << "Loading" << model.materials.size() << "materials";
    // Materials are only reported here; LoadScene copies what it needs from them into each
    // drawable.
    for (std::size_t i = 0; i < model.materials.size(); ++i) {
        if (!model.materials[i].loaded) {
            OutputLine(OutputChannel::Warning) << "Cannot load material" << i << model.materials[i].name;
        }
    }
    LoadMeshes(model);
    LoadSkins(model);
    if (!LoadScene(model)) return false;
    if (model.animationCount > 0) {
        OutputLine(OutputChannel::Debug) << "Importing the first animation out of" << model.animationCount;
    }
    return true;
}

void CModelBufferImpl::LoadTextures(const CpuModel& model) {
    for (const auto& texture : model.textures) {
        // The slot is added before any check, so that a skipped texture leaves an empty pointer
        // and a material's texture index still finds its own entry.
        auto& slot = _textures.emplace_back();
        if (!texture.described) {
            OutputLine(OutputChannel::Warning) << "Cannot load texture properties, skipping";
            continue;
        }
        std::string error;
        auto made = texture.image ? platform::gl::Texture2D::FromImage(*texture.image, error) : std::nullopt;
        if (!made) {
            OutputLine(OutputChannel::Warning) << "Cannot load texture image, skipping";
            continue;
        }
        made->SetFilters(FilterOf(texture.sampler.magFilter), FilterOf(texture.sampler.minFilter));
        slot = std::make_shared<platform::gl::Texture2D>(std::move(*made));
    }
}

// The CPU meshes are changed on the way: missing names and normals are filled in before the mesh
// goes to the GL.
void CModelBufferImpl::LoadMeshes(CpuModel& model) {
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        CpuModel::Mesh& mesh = model.meshes[i];
        // Added even for a mesh that is skipped; LoadScene tells such a record by its empty mesh
        // pointer.
        MeshRecord& record = _meshes.emplace_back();
        if (!mesh.loaded) {
            OutputLine(OutputChannel::Warning) << "Cannot load the mesh, skipping:" << mesh.failure;
            continue;
        }
        // The fourth mesh of a file, at index 3, is called "#3" when it has no name.
        if (mesh.name.empty()) mesh.name = fmt::format("#{}", i);
        record.name = mesh.name;
        if (IsTriangles(mesh.primitive) && mesh.normals.empty()) GenerateNormals(mesh);
        for (const auto& attribute : mesh.customAttributes) {
            OutputLine(OutputChannel::Warning)
                << "Mesh" << mesh.name << "has a custom mesh attribute" << attribute + ", ignoring";
        }
        record.jointCounts[0] = mesh.JointCount(0);
        record.jointCounts[1] = mesh.JointCount(1);
        record.mesh = std::make_shared<platform::gl::ModelMesh>(platform::gl::ModelMesh::Create(mesh));
    }
}

// Makes room for the joint matrices of all skins in one array and builds the skinned programs.
// Only loaded skins are counted, and LoadScene has to leave out the same ones when it works out
// the offsets.
void CModelBufferImpl::LoadSkins(const CpuModel& model) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < model.skins.size(); ++i) {
        const auto& skin = model.skins[i];
        if (!skin.loaded) {
            OutputLine(OutputChannel::Warning) << "Cannot load 3D skin" << i << skin.name + ":" << skin.failure;
            continue;
        }
        total += skin.joints.size();
    }
    _maxJointCount = model.MaxSkinJoints();
    OutputLine(OutputChannel::Debug) << "Loaded" << model.skins.size() << "skins with" << total
                                     << "joints in total and at most" << _maxJointCount << "joints per skin";
    // Identity is also what a joint keeps when LoadScene finds it outside the hierarchy.
    _jointMatrices.assign(total, glm::mat4(1.f));
    if (_maxJointCount == 0) return;
    // All skinned variants are sized for the largest skin, so one set serves every skin of the
    // model.
    for (int v = 0; v < kVariants; ++v) {
        _skinnedShaders[v].program =
            std::make_unique<NPhong>(ConfigurationOf(kVariantFlags[v], kVariantLights[v], _maxJointCount));
    }
}

// Fills the joint matrices and the drawables. Only a scene that could not be read gives false.
bool CModelBufferImpl::LoadScene(const CpuModel& model) {
    if (!model.sceneFailure.empty()) {
        OutputLine(OutputChannel::Error) << "Cannot load the scene, aborting:" << model.sceneFailure;
        return false;
    }
    // A file without a scene still counts as loaded, but no drawable is added for it.
    if (!model.scene) return true;
    OutputLine(OutputChannel::Debug) << "Adding default scene" << model.scene->name;
    const auto placed = RootRelative(model);
    // Joint matrices: each joint's place below the model root times its inverse bind matrix.
    std::vector<std::size_t> skinOffsets;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < model.skins.size(); ++i) {
        const auto& skin = model.skins[i];
        // Pushed for a skipped skin too, to keep the list in step with the skin indices. Skins of
        // 3 joints, a failed one and one of 2 joints get the offsets 0, 3 and 3, and fill 5
        // matrices.
        skinOffsets.push_back(offset);
        if (!skin.loaded) continue;
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            if (placed[skin.joints[j]]) {
                // Read from the right: the inverse bind matrix takes a vertex into the joint's own
                // space, and the joint's place takes it from there to the model root.
                _jointMatrices[offset + j] = *placed[skin.joints[j]] * skin.inverseBind[j];
            } else {
                OutputLine(OutputChannel::Warning) << "Skin" << i << "references object" << skin.joints[j]
                                                   << "which is not part of the hierarchy, animation may be broken";
            }
        }
        offset += skin.joints.size();
    }
    // A scene that places no mesh shows the file's first one with the default settings of a
    // drawable, or nothing if that mesh was skipped.
    if (model.scene->meshInstances.empty()) {
        if (!_meshes.empty() && _meshes[0].mesh) {
            OutputLine(OutputChannel::Debug) << "No scene, loading the first mesh";
            _drawables.push_back(Drawable{});
        }
        return true;
    }
    for (const auto& instance : model.scene->meshInstances) {
        if (!_meshes[instance.mesh].mesh) continue;
        Drawable drawable;
        drawable.mesh = instance.mesh;
        // Relies on every mesh instance belonging to a node inside the scene, which therefore has
        // a matrix.
        drawable.node = *placed[instance.node];
        const auto& node = model.nodes[instance.node];
        // A node whose skin was skipped is still drawn, with the joint fields left at their
        // defaults.
        if (node.skin && model.skins[*node.skin].loaded) {
            drawable.jointOffset = skinOffsets[*node.skin];
            drawable.jointCount = model.skins[*node.skin].joints.size();
        }
        // A negative index means no material. That and a material that failed to load both leave
        // the drawable's defaults.
        if (instance.material >= 0 && model.materials[static_cast<std::size_t>(instance.material)].loaded) {
            const auto& material = model.materials[static_cast<std::size_t>(instance.material)];
            drawable.doubleSided = material.doubleSided;
            // The diffuse colour is used only by a material without a diffuse texture. If the
            // texture is named but was skipped, both colour and texture keep their defaults.
            if (!material.diffuseTexture) {
                drawable.colour = material.diffuse;
            } else if (_textures[*material.diffuseTexture]) {
                drawable.texture = *material.diffuseTexture;
            }
        }
        _drawables.push_back(drawable);
    }
    return true;
}

}  // namespace tdl
