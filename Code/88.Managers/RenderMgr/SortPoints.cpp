/*
 * Derives positions for sorting and measuring from a transform's bounds and world matrix. The sort
 * point starts as the world centre and may have its x and y replaced by those of a tile; the xyz
 * form only rescales its depth. The draw order reads both the sort point and the greatest y, and
 * the distance filter reads the sort point too, so a change here can alter what covers what and
 * what is drawn at all.
 */
#include "88.Managers/RenderMgr/SortPoints.h"

#include <algorithm>
#include <limits>

#include "81.Components/Container.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

CoreMath::Vector3<float> obj_sort_point_xyr(CComponentContainer& state) {
    return obj_sort_point_xyr(state, state.GetComponent<CTransform>());
}

CoreMath::Vector3<float> obj_sort_point_xyr(CComponentContainer& state, CTransform& transform) {
    CoreMath::Vector3<float> point = transform.GetCenterWorldXYR();
    if (!state.HasComponent<CTileConfiguration>()) return point;
    // A walker on a tile map sorts by the world position of its tile, keeping its own r.
    const CoreMath::Vector2<int> tile = state.GetComponent<CTileConfiguration>().GetCurrentTileXY();
    // No pathfinder manager and no position for the tile both end as an empty result, and the
    // object then sorts by its centre.
    const auto result =
        CPathfinderMgr::Exists() ? CPathfinderMgr::GetInstance().GetWorldPositionOfTile(tile.x, tile.y) : std::nullopt;
    if (!TDL_CHECK(result)) return point;
    return {result->x, result->y, point.z};
}

CoreMath::Vector3<float> obj_sort_point_xyz(CComponentContainer& state) {
    CoreMath::Vector3<float> point = obj_sort_point_xyr(state);
    // Only the depth is scaled; an r of 2 becomes a z of 200.
    point.z *= CTransform::r_to_z();
    return point;
}

CoreMath::Vector3<float> obj_center_point_view(CComponentContainer& state) {
    CTransform& transform = state.GetComponent<CTransform>();
    const CoreMath::Vector3<float> bounds = transform.GetBounds();
    // The box starts at the local origin, so half its size is its centre: 200 x 100 x 0 gives
    // (100, 50, 0).
    const CoreMath::Vector3<float> center{bounds.x / 2.f, bounds.y / 2.f, bounds.z / 2.f};
    if (!CCameraMgr::Exists()) return transform.GetTransformWorld().TransformPoint(center);
    // An object without a CRenderable is viewed as camera_mode.
    const int relationship = state.HasComponent<CRenderable>()
                                 ? static_cast<int>(state.GetComponent<CRenderable>()._camera_relationship)
                                 : static_cast<int>(CameraRelationship::camera_mode);
    return CCameraMgr::GetInstance().GetTransformationViewMatrix(transform, relationship).TransformPoint(center);
}

float GetWorldBoundsMaxY(CTransform& transform) {
    const CoreMath::Matrix4 world = transform.GetTransformWorld();
    const CoreMath::Vector3<float> bounds = transform.GetBounds();
    // Flat bounds (no depth, as of every picture) have four corners, not eight.
    const std::size_t depths = bounds.z == 0.f ? 1 : 2;
    const float z[] = {0.f, bounds.z};
    // Starting at 0 would be wrong for a box wholly at negative y. A corner that yields NaN loses
    // the comparison in std::max and is passed over; if all do, the result stays at minus
    // infinity.
    float greatest = -std::numeric_limits<float>::infinity();
    for (const float x : {0.f, bounds.x}) {
        for (const float y : {0.f, bounds.y}) {
            for (std::size_t i = 0; i < depths; ++i) {
                // TransformPoint's y without the x and z it would divide too.
                const CoreMath::Vector4 corner = world * CoreMath::Vector4{x, y, z[i], 1.f};
                greatest = std::max(greatest, corner.y / corner.w);
            }
        }
    }
    return greatest;
}

}  // namespace tdl
