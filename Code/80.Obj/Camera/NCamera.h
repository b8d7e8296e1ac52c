#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "80.Obj/Camera/CameraSettings.h"
#include "90.Utility/Math/Vector3.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CTransform;

// The camera's state at a script line: its projection, what it follows and where it may
// go; its transform places the view.
class sCamera : public NState_Abstract {
public:
    sCamera();

    CameraMode _mode;
    CameraFollowSettings _follow_settings;
    CameraFollowSettings3D _follow_settings3d;
    CameraRange _range_x;
    CameraRange _range_y;
    CameraRange _range_r;
};

// The scene's camera "vn_sys_camera": its transform's bounds are the back buffer and its
// position, r and rotation place the view. It follows an object in 2D or 3D, approaching
// it smoothly in play mode, and stays within its ranges. Never drawn, never destroyed.
class NCamera : public StateObj<sCamera> {
public:
    static constexpr const wchar_t* kName = L"vn_sys_camera";

    NCamera();

    // A camera reset to the back buffer; none when the reset failed.
    static std::shared_ptr<NCamera> Create();
    // Fits the camera to the back buffer at the current line and puts every setting back,
    // except the 3D follow's values; false (after a failed check) for a negative size.
    bool Reset();
    // Follows the named object in 2D (ending any 3D following); false, logged, for a
    // target without a transform or a negative smoothing time, changing nothing.
    bool SetFollow(const CameraFollowSettings& settings);
    // As SetFollow, in 3D (ending any 2D following).
    bool SetFollow3D(const CameraFollowSettings3D& settings);
    void ClearFollowTarget();
    // Puts the camera on its 2D goal at once.
    void SnapToFollowTarget();

    void Update() override { UpdateState(); }
    // The follow and range step of the frame, then the components' last phase.
    void Update_Last() override;
    void Render() override {}

    void UpdateFollow(float smoothing_ms, float delta_ms);
    void UpdateFollow3D(float delta_ms);
    void ApplyRanges();

    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    // A camera with the saved state; null, after a failed check, when the element or its
    // components are refused.
    static std::shared_ptr<NCamera> CreateFromData(const pugi::xml_node& obj_node);

private:
    // The followed object's transform: the cached target, or the object the 2D or 3D
    // settings name when none is cached. Null when it is missing (logged) or dead; the
    // settings' target name is then emptied at the current line.
    CTransform* ResolveTarget(bool three_d);
    // Moves the camera so that its centre is `center`.
    void PlaceCenter(const CoreMath::Vector3<float>& center);

    std::shared_ptr<NObj> _follow_target;
    CoreMath::Vector3<float> _follow_target_rotation;
    bool _follow_locked_3d = false;
};

}  // namespace tdl
