#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <span>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/Lights/NLight.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/CModelBufferImpl.h"
#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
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
constexpr std::size_t kLightSlots = static_cast<std::size_t>(NLight::g_max_lights);

glm::mat4 GlmOf(const CoreMath::Matrix4& matrix) { return glm::make_mat4(matrix.Data().data()); }

bool LightModeOn() { return CoreHelper::SysVars_Exists() && CoreHelper::SysVars().light_mode.getCurVal(true) != 0; }

}  // namespace

bool CModelBufferImpl::SetLights(const glm::mat4& view) {
    const ObjList lights = getObjsWithNType(NType::light);
    if (!TDL_CHECK_AS_IN(static_cast<int>(lights.size()) <= NLight::g_max_lights,
                         "static_cast<int>(lights.size()) <= NLight::g_max_lights", "Render")) {
        return false;
    }
    std::array<glm::vec4, kLightSlots> positions{};
    std::array<glm::vec4, kLightSlots> colours{};
    for (std::size_t i = 0; i < lights.size(); ++i) {
        NState_Abstract& state = lights[i]->GetAbstractState();
        const auto centre = state.GetComponent<CTransform>().GetCenterWorldXYZ();
        const glm::vec4 seen = view * glm::vec4(centre.x, centre.y, centre.z, 1.f);
        positions[i] = glm::vec4(glm::vec3(seen) / seen.w, 1.f);
        colours[i] = ToUnitColour(state.GetComponent<CColour>().GetColourWorld());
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

void CModelBufferImpl::Render(NObj& owner, bool lightApply) {
    NState_Abstract& state = owner.GetAbstractState();
    CTransform& transform = state.GetComponent<CTransform>();
    const int relationship = static_cast<int>(state.GetComponent<CRenderable>()._camera_relationship);
    const bool haveCamera = CCameraMgr::Exists();
    const glm::mat4 view = haveCamera ? GlmOf(CCameraMgr::GetInstance().GetViewMatrix(relationship)) : glm::mat4(1.f);
    const glm::mat4 projection =
        haveCamera ? GlmOf(CCameraMgr::GetInstance().GetProjectionMatrix(relationship)) : glm::mat4(1.f);
    const glm::vec4 modelColour = ToUnitColour(state.GetComponent<CColour>().GetColourWorld());
    // Every program gets this draw's colour, so that an unskinned mesh of a skinned model
    // is drawn with its own variant and still with this object's colour.
    for (auto* shaders : {_shaders, _skinnedShaders}) {
        for (int v = 0; v < kVariants; ++v) {
            if (!shaders[v].program) continue;
            shaders[v].currentModelColour = modelColour;
            shaders[v].program->setModelColour(modelColour);
        }
    }
    const bool lit = LightModeOn() && lightApply;
    if (lit && !SetLights(view)) return;
    if (modelColour.a <= 0.f) return;
    CheckRendererStatus(__FILE__, __LINE__);
    CGLState::SetBlendMode(BlendAlpha);
    platform::gl::SetDepthFunctionLess();
    const glm::mat4 modelRoot = view * GlmOf(transform.GetTransformWorld());
    for (const Drawable& drawable : _drawables) Draw(drawable, modelRoot, projection, lit);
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
    if (lit) program.setNormalMatrix(glm::inverseTranspose(glm::mat3(matrix)));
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
