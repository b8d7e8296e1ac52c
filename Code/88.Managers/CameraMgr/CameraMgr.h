#pragma once

#include <array>
#include <cstdint>

#include "81.Components/Transform/CTransform.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

class NCamera;

// Turns the scene camera (or, while it is switched on, the debug free camera) and the back
// buffer's size into the view and projection matrices of every camera relationship, once
// per frame in the render step; the drawing code takes them by reference. It also moves
// the free camera from the keyboard and mouse in the update step. Core thread only.
//
// Camera relationships (an object's CRenderable): 0 the camera's mode, 1 on_camera (window
// pixels, y down from the top-left corner), 2 always 2D, 3 always 3D, 4 lock_y and 5
// lock_xy (the camera's mode, the object turned against the camera), 6 the skybox (the
// camera's rotation only). Any other value counts as 0.
class CCameraMgr : public CoreUtility::Singleton<CCameraMgr> {
public:
    static constexpr int kFreeCameraMoving = 1;

    // Puts a camera into the current story state's camera slot when it is empty.
    CCameraMgr();
    ~CCameraMgr();

    void FreeCameraReset();
    // Records the game resolution: into the core's viewport size, then resets the camera
    // and resizes the free camera (a failed check "camera" without a camera).
    void setBackbufferSize(CoreMath::Vector2<int> size);
    CoreMath::Vector2<int> GetBackbufferSize() const { return _backbuffer_size; }

    // Moves the free camera while it is switched on (kFreeCameraMoving).
    void Update();
    // The render step's camera matrices: computes every matrix from the camera anew.
    void UpdateMatrices();

    const CoreMath::Matrix4& GetProjectionMatrix(int relationship) const;
    const CoreMath::Matrix4& GetViewMatrix(int relationship) const;
    // On_camera and the skybox have their own; every other relationship, 2 and 3
    // included, gives the product of the camera's mode.
    const CoreMath::Matrix4& GetViewProjectionMatrix(int relationship) const;
    // View times the transform's world matrix; lock_y and lock_xy turn the object against
    // the camera while the world matrix is taken, and put its rotation back after.
    CoreMath::Matrix4 GetTransformationViewMatrix(CTransform& transform, int relationship) const;
    // Projection times GetTransformationViewMatrix: what the drawing code uploads. Kept in a
    // frozen transform until the matrices are made again, so that the frame's second question
    // for an object costs no products.
    CoreMath::Matrix4 GetTransformationProjectionMatrix(CTransform& transform, int relationship) const;

    // Non-zero while the free camera replaces the scene camera.
    int _free_camera = 0;
    CTransform _free_camera_transform;
    float _free_camera_speed = 15.f;

private:
    enum Slot : std::size_t {
        vp_2d,
        vp_on_camera,
        vp_3d,
        vp_skybox,
        view_2d,
        view_on_camera,
        view_3d,
        view_skybox,
        projection_2d,
        projection_on_camera,
        projection_3d,
        projection_skybox,
        slot_count,
    };

    // Whether the camera's current mode is 2D.
    bool Is2D() const;

    bool _dirty = true;
    // Which making of the matrices they are, counted over every camera manager of the process
    // (never 0), so that a product kept from other matrices never passes for one of these.
    std::uint64_t _matricesMade;
    CoreMath::Vector2<int> _backbuffer_size;
    std::array<CoreMath::Matrix4, slot_count> _matrices{};
};

}  // namespace tdl
