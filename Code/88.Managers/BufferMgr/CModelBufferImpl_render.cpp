#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <span>

#include "88.Managers/BufferMgr/CModelBufferImpl.h"
#include "88.Managers/BufferMgr/ModelDraw.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Phong/NPhong.h"
#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Gl/ModelMesh.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

constexpr glm::vec4 kBlackAmbient{0.f, 0.f, 0.f, 1.f};

// The inverse transpose of the placement's upper 3x3, brought to unit size. The programs
// normalise the normal, so its length is free, but they carry it at medium precision: left
// at the size the placement gives it, the normals of a model zoomed far (a scale of 500
// leaves them 1/50000 long) fall below what that precision holds, and the faces light
// pure white or black.
glm::mat3 NormalMatrix(const glm::mat4& placement) {
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(placement));
    const float size = std::cbrt(std::abs(glm::determinant(normal)));
    if (!std::isfinite(size) || size == 0.f) return normal;
    return normal / size;
}

}  // namespace

bool CModelBufferImpl::SetLights(const ModelDraw& draw) {
    const std::vector<ModelDraw::Light>& lights = draw.lights;
    if (!TDL_CHECK_AS_IN(lights.size() <= kLightSlots, "static_cast<int>(lights.size()) <= NLight::g_max_lights",
                         "Render")) {
        return false;
    }
    std::array<glm::vec4, kLightSlots> positions{};
    std::array<glm::vec4, kLightSlots> colours{};
    for (std::size_t i = 0; i < lights.size(); ++i) {
        positions[i] = lights[i].position;
        colours[i] = lights[i].colour;
    }
    for (auto* shaders : {_shaders, _skinnedShaders}) {
        for (const int lit : {kColoured, kTextured}) {
            if (!shaders[lit].program) continue;
            shaders[lit].program->setLightPositions(std::span<const glm::vec4>(positions));
            shaders[lit].program->setLightColors(std::span<const glm::vec4>(colours));
        }
    }
    return true;
}

void CModelBufferImpl::Render(const ModelDraw& draw) {
    const glm::vec4& modelColour = draw.colour;
    // Every program gets this draw's colour, so that an unskinned mesh of a skinned model
    // is drawn with its own variant and still with this object's colour.
    for (auto* shaders : {_shaders, _skinnedShaders}) {
        for (int v = 0; v < kVariants; ++v) {
            if (!shaders[v].program) continue;
            shaders[v].currentModelColour = modelColour;
            shaders[v].program->setModelColour(modelColour);
        }
    }
    if (draw.lit && !SetLights(draw)) return;
    if (modelColour.a <= 0.f) return;
    CheckRendererStatus(__FILE__, __LINE__);
    CGLState::SetBlendMode(BlendAlpha);
    platform::gl::SetDepthFunctionLess();
    const glm::mat4 modelRoot = draw.view * draw.world;
    for (const Drawable& drawable : _drawables) Draw(drawable, modelRoot, draw.projection, draw.lit);
    CGLState::SetBlendMode(BlendAlpha);
    platform::gl::SetDepthFunctionLessOrEqual();
    CheckRendererStatus(__FILE__, __LINE__);
}

void CModelBufferImpl::Draw(const Drawable& drawable, const glm::mat4& modelRoot, const glm::mat4& projection,
                            bool lit) {
    const bool skinned = drawable.jointCount > 0;
    // Skinned vertices take their node transformations from the joint matrices. Every mesh
    // is mirrored in its y axis, scene y growing downwards.
    const glm::mat4 matrix = (skinned ? modelRoot : modelRoot * drawable.node) * glm::scale(glm::mat4(1.f), {1, -1, 1});
    const bool textured = drawable.texture.has_value();
    const int variant = lit ? (textured ? kTextured : kColoured) : (textured ? kTexturedFlat : kColouredFlat);
    PhongShader& shader = skinned ? _skinnedShaders[variant] : _shaders[variant];
    NPhong& program = *shader.program;
    if (lit) program.setNormalMatrix(NormalMatrix(matrix));
    program.setTransformationMatrix(matrix).setProjectionMatrix(projection);
    const platform::gl::Texture2D* texture = textured ? _textures[*drawable.texture].get() : nullptr;
    if (lit) {
        if (texture) {
            program.bindDiffuseTexture(*texture);
        } else {
            program.setDiffuseColor(drawable.colour);
        }
        program.setAmbientColor(kBlackAmbient).setDoubleSided(drawable.doubleSided);
    } else if (texture) {
        program.bindAmbientTexture(*texture).setAmbientColor(shader.currentModelColour);
    } else {
        program.setAmbientColor(drawable.colour);
    }
    if (skinned) {
        program.setJointMatrices(
            std::span<const glm::mat4>(_jointMatrices).subspan(drawable.jointOffset, drawable.jointCount));
        const MeshRecord& mesh = _meshes[drawable.mesh];
        program.setPerVertexJointCount(mesh.jointCounts[0], mesh.jointCounts[1]);
    }
    program.GlProgram().Use();
    _meshes[drawable.mesh].mesh->Draw();
    CGLState::CountDraws();
}

}  // namespace tdl
