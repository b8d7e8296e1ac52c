/*
 * Draws a skybox's cube map with a camera matrix that ignores the camera's position, and does
 * nothing while no buffer manager exists.
 */
#include "81.Components/Buffers/CCubeBuffer.h"

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CCubeBufferImpl.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"

namespace tdl {

namespace {

// The camera relationship of skyboxes: the camera's turn without its position.
constexpr int kSkyboxRelationship = 6;

}  // namespace

CCubeBuffer::~CCubeBuffer() = default;

void CCubeBuffer::Render(NObj& skybox, TextureCube& cube) {
    if (!CBufferMgr::Exists()) return;
    NState_Abstract& state = skybox.GetAbstractState();
    // Stays the identity when the object has no transform.
    glm::mat4 matrix(1.f);
    if (CTransform* transform = state.FindComponent<CTransform>()) {
        matrix = ToGlm(SceneSide::Installed().TransformationProjection(*transform, kSkyboxRelationship));
    }
    const CColour* colour = state.FindComponent<CColour>();
    // The first draw fills impl, which later draws pass in again. An object without a colour
    // component uses the default colour.
    CCubeBufferImpl::RenderObject(impl, matrix, cube, colour ? colour->GetColourWorld() : CoreMath::Colour());
}

}  // namespace tdl
