#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"

namespace tdl {

namespace platform {
struct CpuModel;
namespace gl {
class ModelMesh;
class Texture2D;
}  // namespace gl
}  // namespace platform
class NPhong;
struct ModelDraw;

// The GPU side of one model file: its meshes, textures and programs, the pose its node
// transformations give (models are not animated, so the pose and the joint matrices are
// fixed at load) and the drawables of its default scene. Shared by every model object of
// the file. GL thread only.
class CModelBufferImpl {
public:
    // The model of a ".glb" file under the data folder, ready to draw; none after the
    // reasons were logged.
    static std::shared_ptr<CModelBufferImpl> Load(const NFilepath& path);
    ~CModelBufferImpl();

    // The lights the lit programs take at most.
    static constexpr std::uint32_t kLightSlots = 12;

    // Draws the model as the draw record says.
    void Render(const ModelDraw& draw);

    const NFilepath& Path() const { return _path; }
    // The joint matrices, all skins one after another (fixed at load).
    const std::vector<glm::mat4>& JointMatrices() const { return _jointMatrices; }
    std::uint32_t MaxJointCount() const { return _maxJointCount; }
    std::size_t DrawableCount() const { return _drawables.size(); }

private:
    // One program of the model and the model colour it was last given.
    struct PhongShader {
        std::unique_ptr<NPhong> program;
        glm::vec4 currentModelColour{0.f};
    };
    struct MeshRecord {
        std::shared_ptr<platform::gl::ModelMesh> mesh;
        std::string name;
        std::uint32_t jointCounts[2] = {0, 0};
    };
    // One mesh instance: where its node puts it below the model root, and what it is drawn with.
    struct Drawable {
        std::size_t mesh = 0;
        glm::mat4 node{1.f};
        glm::vec4 colour{1.f};
        std::optional<std::size_t> texture;
        bool doubleSided = false;
        std::size_t jointOffset = 0;
        std::size_t jointCount = 0;
    };
    enum Variant { kColoured, kTextured, kColouredFlat, kTexturedFlat, kVariants };

    CModelBufferImpl();
    bool LoadModel(platform::CpuModel& model);
    void LoadTextures(const platform::CpuModel& model);
    void LoadMeshes(platform::CpuModel& model);
    void LoadSkins(const platform::CpuModel& model);
    bool LoadScene(const platform::CpuModel& model);
    bool SetLights(const ModelDraw& draw);
    void Draw(const Drawable& drawable, const glm::mat4& modelRoot, const glm::mat4& projection, bool lit);

    NFilepath _path;
    PhongShader _shaders[kVariants];
    PhongShader _skinnedShaders[kVariants];
    std::vector<MeshRecord> _meshes;
    std::vector<std::shared_ptr<platform::gl::Texture2D>> _textures;
    std::vector<Drawable> _drawables;
    std::vector<glm::mat4> _jointMatrices;
    std::uint32_t _maxJointCount = 0;
};

}  // namespace tdl
