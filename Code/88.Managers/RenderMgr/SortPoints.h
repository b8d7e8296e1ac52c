#pragma once

#include "90.Utility/Math/Vector3.h"

namespace tdl {

class CComponentContainer;
class CTransform;

// The point of an object that the draw order and the position queries use: the world
// centre of its bounds as (x, y, r). Needs a CTransform in the state.
CoreMath::Vector3<float> obj_sort_point_xyr(CComponentContainer& state);
// The same with the state's transform looked up by the caller.
CoreMath::Vector3<float> obj_sort_point_xyr(CComponentContainer& state, CTransform& transform);
// The same point with the depth r turned into the position z (r * 100).
CoreMath::Vector3<float> obj_sort_point_xyz(CComponentContainer& state);

// The centre of the object's bounds in camera space: seen through the camera manager's
// view for the object's camera relationship. The world centre without a camera manager.
CoreMath::Vector3<float> obj_center_point_view(CComponentContainer& state);

// The greatest y of the transform's bounds box [0, bx] x [0, by] x [0, bz] placed by its
// world matrix, each corner divided by its w: in the engine's y-down space, the object's
// lowest screen edge.
float GetWorldBoundsMaxY(CTransform& transform);

}  // namespace tdl
