#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// How an object is placed against the camera; the camera manager picks the matrices from
// it. The numbers are saved; a value without a name follows the camera's current mode.
enum class CameraRelationship : std::int32_t {
    camera_mode = 0,  // the projection and view of the camera's current mode
    on_camera = 1,    // fixed to the screen
    view_2d = 2,      // always the 2D projection and view
    view_3d = 3,      // always the 3D projection and view
    lock_y = 4,       // the camera's mode, offset by the camera's vertical position
    lock_xy = 5,      // as lock_y, on both axes
};

// "CameraRelationship::lock_y"; a number without a name prints as "CameraRelationship(9)".
std::string ToString(CameraRelationship value);

}  // namespace tdl
