#include "88.Managers/RenderMgr/RenderCamera.h"

namespace tdl {

namespace {

// The depth range of the camera's default mode.
constexpr float kDefaultNear = -0.01f;
constexpr float kDefaultFar = -10000.f;

}  // namespace

RenderCamera RenderCamera::Current() {
    // The scene camera (Entities::pCamera) answers here with its CTransform's world centre
    // and its current mode once the camera object is part of the engine; until then the
    // frame sees a camera at the origin in its default mode.
    RenderCamera camera;
    camera.nearPlane = kDefaultNear;
    camera.farPlane = kDefaultFar;
    return camera;
}

}  // namespace tdl
