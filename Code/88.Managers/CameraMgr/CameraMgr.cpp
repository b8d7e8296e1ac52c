#include "88.Managers/CameraMgr/CameraMgr.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>
#include <cstring>
#include <limits>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Camera/NCamera.h"
#include "81.Components/Renderable/CameraRelationship.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

using CoreMath::Matrix4;

constexpr int kOnCamera = static_cast<int>(CameraRelationship::on_camera);
constexpr int kView2D = static_cast<int>(CameraRelationship::view_2d);
constexpr int kView3D = static_cast<int>(CameraRelationship::view_3d);
constexpr int kLockY = static_cast<int>(CameraRelationship::lock_y);
constexpr int kLockXY = static_cast<int>(CameraRelationship::lock_xy);
// The cube buffer's own relationship: the camera's rotation only.
constexpr int kSkybox = 6;

constexpr float kPercent = 100.f;
constexpr float kFreeCameraR = 200.f;
// The on_camera projection's near value and the skybox's near plane.
constexpr float kOnCameraNear = -300000.f;
constexpr float kSkyboxNear = 0.01f;
// How far ahead of the eye the look-at target lies.
constexpr float kLookDistance = 1000.f;
constexpr float kFieldOfViewDegrees = -45.f;

Matrix4 FromGlm(const glm::mat4& matrix) {
    std::array<float, 16> values{};
    std::memcpy(values.data(), glm::value_ptr(matrix), sizeof(values));
    return Matrix4(values);
}

// The projection of a box `size` wide and high around the view axis, between the near and
// far values (distances along -z); a negative height turns y downwards.
glm::mat4 Orthographic(glm::vec2 size, float near, float far) {
    glm::mat4 m(1.f);
    m[0][0] = 2.f / size.x;
    m[1][1] = 2.f / size.y;
    m[2][2] = 2.f / (near - far);
    m[3][2] = (far + near) / (near - far);
    return m;
}

// A vertical field of view (radians) and an aspect of size.x / size.y; an infinite far
// value gives the infinite form.
glm::mat4 Perspective(float fov, glm::vec2 size, float near, float far) {
    const float t = std::tan(0.5f * fov);
    const float aspect = size.x / size.y;
    glm::mat4 m(0.f);
    m[0][0] = 1.f / t / aspect;
    m[1][1] = 1.f / t;
    m[2][3] = -1.f;
    if (far == std::numeric_limits<float>::infinity()) {
        m[2][2] = -1.f;
        m[3][2] = -2.f * near;
    } else {
        m[2][2] = (far + near) / (near - far);
        m[3][2] = 2.f * far * near / (near - far);
    }
    return m;
}

// The view of a camera at `eye` looking at `target`: the inverse of the camera's own
// transformation, which is what glm's look-at builds.
glm::mat4 View(glm::vec3 eye, glm::vec3 target, glm::vec3 up) { return glm::lookAt(eye, target, up); }

std::shared_ptr<NCamera>& CameraSlot() { return CoreHelper::Entities().pCamera; }

bool HasStoryState() { return CoreHelper::VNStateCount() > 0; }

// Read for every drawn object twice a frame (which projection the camera's mode takes): the
// top story state's slot in one look where all is in place, through the checked helpers
// only otherwise, which report what is missing.
NCamera* Camera() {
    if (Entities* entities = CoreHelper::EntitiesIfAny()) return entities->pCamera.get();
    return HasStoryState() ? CameraSlot().get() : nullptr;
}

// Core thread only, like the matrices themselves.
std::uint64_t NextMatricesMade() {
    static std::uint64_t made = 0;
    return ++made;
}

}  // namespace

CCameraMgr::CCameraMgr() : _matricesMade(NextMatricesMade()) {
    if (HasStoryState() && !CameraSlot()) CameraSlot() = NCamera::Create();
    FreeCameraReset();
}

CCameraMgr::~CCameraMgr() = default;

void CCameraMgr::FreeCameraReset() {
    const CoreMath::Vector2<int> viewport_size = CoreHelper::CoreVars().viewportSize;
    if (!TDL_CHECK_AS_IN(viewport_size.x >= 0 && viewport_size.y >= 0, "viewport_size.x >= 0 && viewport_size.y >= 0",
                         "FreeCameraReset")) {
        return;
    }
    CTransform& t = _free_camera_transform;
    t.SetSizeAndCenterOrigin({static_cast<float>(viewport_size.x), static_cast<float>(viewport_size.y)});
    t.SetXY({0.f, 0.f});
    t.SetRotation({0.f, 0.f, 0.f});
    t.SetScale({kPercent, kPercent, kPercent});
    t.SetR(kFreeCameraR);
    t.SetCameraTransform(true);
}

void CCameraMgr::setBackbufferSize(CoreMath::Vector2<int> size) {
    _dirty = true;
    _backbuffer_size = size;
    CoreHelper::CoreVars().viewportSize = size;
    NCamera* camera = Camera();
    if (!TDL_CHECK_AS_IN(camera != nullptr, "camera", "setBackbufferSize")) return;
    camera->Reset();
    _free_camera_transform.SetSizeAndCenterOrigin({static_cast<float>(size.x), static_cast<float>(size.y)});
}

bool CCameraMgr::Is2D() const {
    NCamera* camera = Camera();
    return !camera || camera->GetState()._mode.type == CameraMode::k2D;
}

void CCameraMgr::UpdateMatrices() {
    _dirty = true;
    _matricesMade = NextMatricesMade();
    NCamera* camera = Camera();
    if (!camera) return;
    CTransform& source = _free_camera != 0 ? _free_camera_transform : camera->GetState().GetComponent<CTransform>();
    const CoreMath::Vector2<float> xy = source.GetXY();
    const float z = source.GetR() * CTransform::r_to_z();
    const CoreMath::Vector3<float> rotation = source.GetRotation();
    const CoreMath::Vector3<float> scale = source.GetScale();
    const CameraMode mode = camera->GetState()._mode;
    const float w = static_cast<float>(_backbuffer_size.x);
    const float h = static_cast<float>(_backbuffer_size.y);
    const float rad = CoreMath::kDegreesToRadians;

    const glm::vec3 screen_middle(0.5f * w, 0.5f * h, 0.f);
    const glm::mat4 view_on_camera_m = View(screen_middle, screen_middle - glm::vec3(0.f, 0.f, 1.f), {0.f, 1.f, 0.f});
    const glm::mat4 projection_on_camera_m = Orthographic({w, -h}, kOnCameraNear, -mode._far);

    const glm::vec3 eye(0.5f * w + xy.x, 0.5f * h + xy.y, z);
    const glm::mat4 identity(1.f);
    const glm::mat4 turn = glm::rotate(identity, -rotation.y * rad, glm::vec3(0.f, 1.f, 0.f)) *
                           glm::rotate(identity, -rotation.x * rad, glm::vec3(1.f, 0.f, 0.f));
    const glm::vec3 target = eye + glm::vec3(turn * glm::vec4(0.f, 0.f, -kLookDistance, 0.f));
    const glm::vec3 up(glm::rotate(identity, rotation.z * rad, glm::vec3(0.f, 0.f, 1.f)) *
                       glm::vec4(0.f, 1.f, 0.f, 0.f));
    const glm::mat4 view = View(eye, target, up);
    glm::mat4 view_sky = view;
    view_sky[3] = glm::vec4(0.f, 0.f, 0.f, 1.f);

    const glm::vec2 zoomed_size(w / (scale.x / kPercent), -h / (scale.y / kPercent));
    const glm::mat4 projection_2d_m = Orthographic(zoomed_size, -mode._near, -mode._far);
    const float fov = (1.f / (scale.z / kPercent)) * kFieldOfViewDegrees * rad;
    const glm::mat4 projection_3d_m = Perspective(fov, zoomed_size, -mode._near, -mode._far);
    const glm::mat4 projection_sky_m = Perspective(fov, zoomed_size, kSkyboxNear, -mode._far);

    _matrices[view_on_camera] = FromGlm(view_on_camera_m);
    _matrices[projection_on_camera] = FromGlm(projection_on_camera_m);
    _matrices[vp_on_camera] = FromGlm(projection_on_camera_m * view_on_camera_m);
    _matrices[view_2d] = FromGlm(view);
    _matrices[view_3d] = FromGlm(view);
    _matrices[view_skybox] = FromGlm(view_sky);
    _matrices[projection_2d] = FromGlm(projection_2d_m);
    _matrices[projection_3d] = FromGlm(projection_3d_m);
    _matrices[projection_skybox] = FromGlm(projection_sky_m);
    _matrices[vp_2d] = FromGlm(projection_2d_m * view);
    _matrices[vp_3d] = FromGlm(projection_3d_m * view);
    _matrices[vp_skybox] = FromGlm(projection_sky_m * view_sky);
}

const Matrix4& CCameraMgr::GetProjectionMatrix(int relationship) const {
    switch (relationship) {
        case kView2D: return _matrices[projection_2d];
        case kOnCamera: return _matrices[projection_on_camera];
        case kSkybox: return _matrices[projection_skybox];
        case kView3D: return _matrices[projection_3d];
        default: return _matrices[Is2D() ? projection_2d : projection_3d];
    }
}

const Matrix4& CCameraMgr::GetViewMatrix(int relationship) const {
    switch (relationship) {
        case kOnCamera: return _matrices[view_on_camera];
        case kSkybox: return _matrices[view_skybox];
        default: return _matrices[view_2d];  // the 2D and 3D views are one
    }
}

const Matrix4& CCameraMgr::GetViewProjectionMatrix(int relationship) const {
    switch (relationship) {
        case kOnCamera: return _matrices[vp_on_camera];
        case kSkybox: return _matrices[vp_skybox];
        default: return _matrices[Is2D() ? vp_2d : vp_3d];
    }
}

Matrix4 CCameraMgr::GetTransformationViewMatrix(CTransform& transform, int relationship) const {
    const Matrix4& view = GetViewMatrix(relationship);
    if (relationship != kLockY && relationship != kLockXY) return view * transform.GetTransformWorld();
    NCamera* camera = Camera();
    const CoreMath::Vector3<float> c =
        camera ? camera->GetState().GetComponent<CTransform>().GetRotation() : CoreMath::Vector3<float>();
    const CoreMath::Vector3<float> o = transform.GetRotation();
    transform.SetRotation({relationship == kLockXY ? o.x - c.x : o.x, o.y - c.y, o.z});
    transform.InvalidateWorldCache();
    const Matrix4 result = view * transform.GetTransformWorld();
    transform.SetRotation(o);
    // The world matrix taken while turned is cached until the next frame: drop it, so that
    // whoever asks next in this frame gets the object as it stands.
    transform.InvalidateWorldCache();
    return result;
}

Matrix4 CCameraMgr::GetTransformationProjectionMatrix(CTransform& transform, int relationship) const {
    const Matrix4& projection = GetProjectionMatrix(relationship);
    // lock_y and lock_xy turn the object by the camera's rotation of now, not the matrices'.
    if (relationship == kLockY || relationship == kLockXY || !transform.IsWorldFrozen()) {
        return projection * GetTransformationViewMatrix(transform, relationship);
    }
    // The projection's slot also names the view: each projection goes with one view.
    CTransform::KeptCameraProduct& kept = transform.KeptProduct();
    if (kept.matrices == _matricesMade && kept.projection == &projection) return kept.product;
    kept.product = projection * GetTransformationViewMatrix(transform, relationship);
    kept.projection = &projection;
    kept.matrices = _matricesMade;
    return kept.product;
}

}  // namespace tdl
