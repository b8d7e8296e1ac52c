/*
 * Copies the scene camera's position and depth range into a plain value, starting from the
 * defaults so that whatever is absent keeps them.
 */
#include "88.Managers/RenderMgr/RenderCamera.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Camera/NCamera.h"
#include "81.Components/Transform/CTransform.h"

namespace tdl {

RenderCamera RenderCamera::Current() {
    RenderCamera camera;
    const CameraMode defaults;
    camera.nearPlane = defaults._near;
    camera.farPlane = defaults._far;
    const std::shared_ptr<NCamera>& scene = CoreHelper::Entities().pCamera;
    if (!scene) return camera;
    sCamera& state = scene->GetState();
    // A camera without a transform keeps the default point and layer, yet its own mode still
    // supplies the planes below.
    if (state.HasComponent<CTransform>()) {
        camera.point = state.GetComponent<CTransform>().GetCenterWorldXYR();
        camera.layer = camera.point.z;
    }
    camera.nearPlane = state._mode._near;
    camera.farPlane = state._mode._far;
    return camera;
}

}  // namespace tdl
