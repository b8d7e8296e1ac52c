#include "88.Managers/RenderMgr/GLState/GLState.h"

#include <glm/gtc/matrix_transform.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/RenderMgr/GLState/CWireBufferImpl.h"

// The debug outlines over the scene: object boxes and collider shapes.

namespace tdl {

namespace {

constexpr glm::vec4 kMagenta{1.f, 0.f, 1.f, 1.f};
// The box mesh spans -1 to 1: half of it is the unit cube.
constexpr float kBoxToUnit = 0.5f;

glm::mat4 UnitBox(const CoreMath::Matrix4& matrix) {
    return glm::scale(ToGlm(matrix), glm::vec3(kBoxToUnit, kBoxToUnit, kBoxToUnit));
}

// Outlines are a tool of the editor and the tests, never shown to players.
bool DisplayFlagOn(bool CoreVars::*flag) {
    const CoreVars& core = CoreHelper::CoreVars();
    return core.runMode != RunMode::application && core.*flag;
}

}  // namespace

CWireBufferImpl& CGLState::WireBuffer() {
    if (!_wire_buffer) _wire_buffer = std::make_shared<CWireBufferImpl>();
    return *_wire_buffer;
}

bool CGLState::DisplaysBoundingBoxes() { return DisplayFlagOn(&CoreVars::displayBoundingBoxes); }

void CGLState::RenderWireframe(const CoreMath::Matrix4& matrix, const CoreMath::Colour& colour, bool force) {
    if (!force && !DisplaysBoundingBoxes()) return;
    WireBuffer().Draw(CWireBufferImpl::Shape::box, UnitBox(matrix), ToUnitColour(colour));
}

void CGLState::RenderColliderRect(const CoreMath::Matrix4& matrix) {
    if (!DisplayFlagOn(&CoreVars::displayColliders)) return;
    SetDepthTest(false);
    WireBuffer().Draw(CWireBufferImpl::Shape::box, UnitBox(matrix), kMagenta);
    SetDepthTest(CoreHelper::SysVars().use_depth_test.getCurVal(true));
}

void CGLState::RenderColliderSphere(const CoreMath::Matrix4& matrix) {
    if (!DisplayFlagOn(&CoreVars::displayColliders)) return;
    WireBuffer().Draw(CWireBufferImpl::Shape::sphere, ToGlm(matrix), kMagenta);
}

}  // namespace tdl
