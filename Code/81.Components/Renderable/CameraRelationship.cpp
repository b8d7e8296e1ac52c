/*
 * Turns a camera relationship into text through a table of numbers and names, which must agree
 * with the enum's values.
 */
#include "81.Components/Renderable/CameraRelationship.h"

namespace tdl {

namespace {

constexpr EnumName kCameraRelationshipNames[] = {
    {0, "camera_mode"}, {1, "on_camera"}, {2, "view_2d"}, {3, "view_3d"}, {4, "lock_y"}, {5, "lock_xy"},
};

}  // namespace

std::string ToString(CameraRelationship value) {
    return EnumText("CameraRelationship", kCameraRelationshipNames, static_cast<std::int64_t>(value));
}

}  // namespace tdl
