/*
 * Finds which immovable colliders a mover has entered and reduces the result to one signed shift
 * along one axis. CheckImmovableCollision scans collider_objs, returns a push-back vector per
 * overlapping rectangle and appends the touched obstacles to detected_collisions.
 * GetImmovableCorrection calls it and picks the winning vector, so asking for a correction also
 * records contacts, and asking twice records them twice. Circles are recorded as contacts but give
 * no push-back, so their correction is zero with no direction.
 */
#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Collider/CCollider.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "90.Utility/Check/FailedCheck.h"

// Immovable colliders: a moving collider with prevent_entry is pushed back out of the
// immovable colliders of its shape that it entered.

namespace tdl {

namespace {

using Vec3 = CoreMath::Vector3<float>;

// One obstacle the mover touches.
struct Hit {
    tstring name;
    std::int32_t group_id = 0;
    Vec3 position;
    // Unsigned sizes for rectangles, unlike the signed push-back; zero for circles.
    Vec3 overlap;
};

// The obstacle's collider when it blocks a mover of `shape`; null otherwise.
CCollider* ObstacleCollider(NObj& obj, ColliderType shape) {
    if (obj.getRunState() != NRunState::alive) return nullptr;
    NState_Abstract& state = obj.GetAbstractState();
    if (!state.HasComponent<CCollider>()) return nullptr;
    CCollider& collider = state.GetComponent<CCollider>();
    const CCollider::Data& data = collider._data;
    return data.active && data.prevent_entry && data.shape == shape ? &collider : nullptr;
}

}  // namespace

std::vector<Vec3> CColliderMgr::CheckImmovableCollision(const tstring& name, CCollider& mover,
                                                        const tstring& screenspace_name) {
    std::vector<Vec3> pushBacks;
    // Hits are collected apart and appended after the scan, so a scan cut short by a null object
    // records no contacts, though the push-backs found so far are returned.
    std::vector<Hit> hits;
    const ColliderType shape = mover._data.shape;
    Vec3 moverCenter;
    CoreMath::Rect<int> moverRect;
    float moverRadius = 0.f;
    if (shape == ColliderType::rect) {
        const CCollider::RectWorld world = mover.getCollisionRectWorld();
        moverCenter = world.center;
        moverRect = world.rect;
    } else if (shape == ColliderType::sphere) {
        const CCollider::RadiusWorld world = mover.getCollisionRadiusWorld();
        moverCenter = world.center;
        moverRadius = world.radius;
    } else {
        return pushBacks;
    }
    for (const std::shared_ptr<NObj>& obj : collider_objs) {
        if (!TDL_CHECK_AS(obj != nullptr, "collider_obj")) return pushBacks;
        CCollider* obstacle = ObstacleCollider(*obj, shape);
        if (!obstacle) continue;
        const auto group = static_cast<std::int32_t>(obstacle->_data.group_id);
        if (shape == ColliderType::rect) {
            if (obj->getName() == name) continue;
            const CCollider::RectWorld world = obstacle->getCollisionRectWorld();
            const auto size = moverRect.getIntersectionSize(world.rect);
            if (!size) continue;
            // The sign points away from the obstacle, judged by the left and top edges. A mover
            // spanning x 0 to 10 against an obstacle spanning 8 to 20 overlaps by 2 and starts
            // further left, so w is -2. Equal edges give a positive value.
            const auto w = static_cast<float>(moverRect.left < world.rect.left ? -size->x : size->x);
            const auto h = static_cast<float>(moverRect.top < world.rect.top ? -size->y : size->y);
            pushBacks.push_back({w, h, 0.f});
            hits.push_back({obj->getName(), group, world.center, {std::abs(w), std::abs(h), 0.f}});
        } else {
            const CCollider::RadiusWorld world = obstacle->getCollisionRadiusWorld();
            // The mover may be in the list itself; circles pass over it by its centre, where
            // rectangles compare names. Another circle with an equal centre is passed over too.
            if (world.center == moverCenter) continue;
            if (SpheresTouch(moverCenter, moverRadius, world.center, world.radius)) {
                hits.push_back({obj->getName(), group, world.center, {}});
            }
        }
    }
    const auto moverGroup = static_cast<std::int32_t>(mover._data.group_id);
    for (Hit& hit : hits) {
        detected_collisions.push_back({name, std::move(hit.name), moverGroup, hit.group_id, moverCenter, hit.position,
                                       hit.overlap, screenspace_name});
    }
    return pushBacks;
}

CColliderMgr::ImmovableCorrection CColliderMgr::GetImmovableCorrection(const tstring& name, CCollider& mover,
                                                                       const tstring& screenspace_name) {
    float best = 0.f;
    std::int32_t direction = kTileDirectionNone;
    for (const Vec3& v : CheckImmovableCollision(name, mover, screenspace_name)) {
        // The smaller component is the shortest way out, and the largest of these among the
        // obstacles wins. For (-6, 2) the candidate is y = 2, direction down; a later (3, 9)
        // offers x = 3 and replaces it, direction right. Equal components use x, and on a tie
        // between obstacles the first stays.
        if (std::abs(v.x) > std::abs(v.y)) {
            if (v.y != 0.f && std::abs(v.y) > std::abs(best)) {
                best = v.y;
                direction = v.y > 0.f ? kTileDirectionDown : kTileDirectionUp;
            }
        } else if (v.x != 0.f && std::abs(v.x) > std::abs(best)) {
            best = v.x;
            direction = v.x > 0.f ? kTileDirectionRight : kTileDirectionLeft;
        }
    }
    const int allowance =
        CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().physics_entry_allowance.getCurVal(true) : 0;
    const auto a = static_cast<float>(allowance);
    // The allowance shrinks the shift towards zero, so its sign follows the direction: with an
    // allowance of 1, a best of 5 to the right becomes 4 and a best of -5 to the left becomes -4.
    switch (direction) {
        case kTileDirectionRight:
        case kTileDirectionDown: return {best - a, direction};
        case kTileDirectionLeft:
        case kTileDirectionUp: return {best + a, direction};
        default: return {best, direction};
    }
}

}  // namespace tdl
