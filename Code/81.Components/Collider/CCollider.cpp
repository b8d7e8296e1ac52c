/*
 * Computes a collider's shape in world space from its owner's transform, and the matrix that
 * places its debug outline. The rectangle and radius getters both reach the transform through the
 * container, divide the owner's own scale out of the world scale and take the centre from the
 * transform. The outline is built from those same getters, so it shows the geometry they answer.
 * The rectangle getter shifts the owner's position for a moment and puts it back, so it must not
 * run while other code reads that transform.
 */
#include "81.Components/Collider/CCollider.h"

#include <cmath>
#include <limits>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Container.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

using Vec3 = CoreMath::Vector3<float>;
using CoreMath::Matrix4;

constexpr int kRelationshipCameraMode = 0;
constexpr int kRelationship2DView = 2;
// The depth the flat collider box is drawn with, so that it shows from any camera.
constexpr float kRectDrawDepth = 10.f;

// The integer part, towards zero; limited to the int range, and 0 for what is no number.
int IntegerPart(float value) {
    // Casting NaN or an out-of-range float to int is undefined behaviour, so these cases are
    // settled before the cast.
    if (std::isnan(value)) return 0;
    // As a float the largest int rounds up to 2147483648, which no longer fits an int; hence the
    // comparison with >= below.
    constexpr auto kMax = static_cast<float>(std::numeric_limits<int>::max());
    constexpr auto kMin = static_cast<float>(std::numeric_limits<int>::min());
    if (value >= kMax) return std::numeric_limits<int>::max();
    if (value <= kMin) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The length of each transformed axis is the scale along it, free of rotation and translation. A
// mirrored axis gives a positive length too.
Vec3 ColumnLengths(const Matrix4& m) {
    const auto length = [&m](int column) { return std::hypot(m.At(column, 0), m.At(column, 1), m.At(column, 2)); };
    return {length(0), length(1), length(2)};
}

// The scale the parents apply along each axis; 1 without a placed parent.
Vec3 ParentScale(NObj& owner) {
    NObj* parent = owner.GetAbstractState().GetComponent<CNode>().GetParent();
    if (!parent || !parent->GetAbstractState().HasComponent<CTransform>()) return {1.f, 1.f, 1.f};
    return ColumnLengths(parent->GetObjComponent<CTransform>().GetTransformWorld());
}

// The world scale with the object's own percentage divided out. An axis the object itself
// scales to 0 cannot be divided: it takes the parents' scale, which is what the division
// leaves on every other axis.
Vec3 EffectiveScale(NObj& owner, CTransform& transform) {
    const Vec3 world = ColumnLengths(transform.GetTransformWorld());
    const Vec3 own = transform.GetScale();
    const bool flat = own.x == 0.f || own.y == 0.f || own.z == 0.f;
    const Vec3 parent = flat ? ParentScale(owner) : Vec3{};
    const auto factor = [](float w, float p, float fallback) {
        // Scale is a percentage: a world length of 1.5 with an own scale of 50 gives 1.5 / 0.5 =
        // 3, the parents' part. The absolute value keeps a negative own scale from producing a
        // negative size.
        return p == 0.f ? fallback : std::abs(w / (p / 100.f));
    };
    return {factor(world.x, own.x, parent.x), factor(world.y, own.y, parent.y), factor(world.z, own.z, parent.z)};
}

}  // namespace

CTransform* CCollider::OwnerTransform(const char* function) {
    NObj* obj = GetContainer() ? GetContainer()->GetOwnerObj() : nullptr;
    if (!TDL_CHECK_AS_IN(obj != nullptr, "obj", function)) return nullptr;
    NState_Abstract& state = obj->GetAbstractState();
    if (!TDL_CHECK_AS_IN(state.HasComponent<CTransform>(), "state.HasComponent<CTransform>()", function))
        return nullptr;
    return &state.GetComponent<CTransform>();
}

CCollider::RectWorld CCollider::getCollisionRectWorld() {
    if (!TDL_CHECK(_data.shape == ColliderType::rect || _data.shape == ColliderType::rect_tile)) return {};
    CTransform* transform = OwnerTransform("getCollisionRectWorld");
    if (!transform) return {};
    const CoreMath::Vector2<float> xy = transform->GetXY();
    // The offset is added to the local position, so the parents' rotation and scale act on it as
    // they do on the object.
    transform->SetXY({xy.x + static_cast<float>(_data.rect_offset.x), xy.y + static_cast<float>(_data.rect_offset.y)});
    // The centre must come from the shifted position, not from a world matrix cached before the
    // shift.
    transform->InvalidateWorldCache();
    const Vec3 center = transform->GetCenterWorldXYZ();
    transform->SetXY(xy);
    const Vec3 scale = EffectiveScale(*GetContainer()->GetOwnerObj(), *transform);
    const int width = IntegerPart(scale.x * static_cast<float>(_data.size.x));
    const int height = IntegerPart(scale.y * static_cast<float>(_data.size.y));
    // Half the size is an integer division. With scale 1.5, size 33 and centre 100, the width is
    // 49 (from 49.5), the half is 24 and the rectangle runs from 76 to 125.
    const int left = IntegerPart(center.x - static_cast<float>(width / 2));
    const int top = IntegerPart(center.y - static_cast<float>(height / 2));
    return {center, {left, top, width, height}};
}

CCollider::RadiusWorld CCollider::getCollisionRadiusWorld() {
    if (!TDL_CHECK(_data.shape == ColliderType::sphere)) return {};
    CTransform* transform = OwnerTransform("getCollisionRadiusWorld");
    if (!transform) return {};
    const Vec3 scale = EffectiveScale(*GetContainer()->GetOwnerObj(), *transform);
    // Only the x factor counts, so the shape stays a circle under uneven scale: parents scaling by
    // 2 along x and 1 along y double the radius.
    return {scale.x * _data.radius, transform->GetCenterWorldXYZ()};
}

std::optional<CCollider::DebugOutline> CCollider::GetDebugOutline() {
    SceneSide& scene = SceneSide::Installed();
    if (_data.shape == ColliderType::rect || _data.shape == ColliderType::rect_tile) {
        const std::optional<Matrix4> viewProjection = scene.ViewProjection(kRelationship2DView);
        if (!viewProjection) return std::nullopt;
        const CoreMath::Rect<int> rect = getCollisionRectWorld().rect;
        const auto width = static_cast<float>(rect.width);
        const auto height = static_cast<float>(rect.height);
        // Here the half is taken as a float, so the box covers the integer rectangle exactly: left
        // 76 and width 49 put the middle at 100.5.
        const Vec3 middle{static_cast<float>(rect.left) + 0.5f * width, static_cast<float>(rect.top) + 0.5f * height,
                          0.f};
        // The rightmost matrix acts first: the unit box is sized, then moved to the middle, then
        // projected.
        return DebugOutline{
            false, *viewProjection * Matrix4::Translation(middle) * Matrix4::Scaling({width, height, kRectDrawDepth})};
    }
    if (_data.shape == ColliderType::sphere) {
        const std::optional<Matrix4> viewProjection = scene.ViewProjection(kRelationshipCameraMode);
        if (!viewProjection) return std::nullopt;
        const RadiusWorld circle = getCollisionRadiusWorld();
        return DebugOutline{true, *viewProjection * Matrix4::Translation(circle.center) *
                                      Matrix4::Scaling({circle.radius, circle.radius, circle.radius})};
    }
    return std::nullopt;
}

void CCollider::RenderDebug() {
    const std::optional<DebugOutline> outline = GetDebugOutline();
    if (!outline || !CGLState::Exists()) return;
    CGLState& gl = CGLState::GetInstance();
    if (outline->sphere) {
        gl.RenderColliderSphere(outline->placement);
    } else {
        gl.RenderColliderRect(outline->placement);
    }
}

}  // namespace tdl
