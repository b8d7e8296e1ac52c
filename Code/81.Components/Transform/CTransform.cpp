/*
 * Composes an object's placement into matrices. Setters store values and mark the local matrix
 * dirty, LocalMatrix rebuilds it on demand, and GetTransformWorld multiplies it with the parents'
 * matrices up the chain. A setter called while the world matrix is frozen therefore shows in the
 * local matrix at once, but in the world matrix only after a thaw.
 */
#include "81.Components/Transform/CTransform.h"

#include <cmath>

#include "80.Obj/00/NObj.h"
#include "81.Components/Container.h"
#include "81.Components/Node/CNode.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

using Vec3 = CTransform::Vec3;

Vec3 Times(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 Scaled(const Vec3& v, float factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -450 leaves
// -90, which becomes 270.
float NormalisedDegrees(float degrees) {
    const float reduced = std::fmod(degrees, 360.f);
    return reduced < 0.f ? reduced + 360.f : reduced;
}

}  // namespace

void CTransform::Update_Last() {
    // Must come before the flag is set, since a frozen transform returns its cached matrix without
    // recomputing it.
    GetTransformWorld();
    _worldFrozen = true;
}

// A raw scale of 0.5 with a multiplier of 0.5 reads as 100 percent.
CTransform::Vec3 CTransform::GetScale() const { return Scaled(_scale, 100.f / _scale_multiplier); }

void CTransform::SetPosition(const Vec3& position) {
    if (position == _position) return;
    _position = position;
    _dirty = true;
}

void CTransform::SetXY(const Vec2& xy) { SetPosition({xy.x, xy.y, _position.z}); }

void CTransform::SetXYR(const Vec3& xyr) {
    _r = xyr.z;
    SetPosition({xyr.x, xyr.y, xyr.z * r_to_z()});
}

void CTransform::SetXYZ(const Vec3& xyz) {
    SetPosition(xyz);
    _r = xyz.z * z_to_r();
}

void CTransform::SetR(float r) {
    _r = r;
    SetPosition({_position.x, _position.y, r * r_to_z()});
}

void CTransform::SetCenterXY(const Vec2& center) {
    // A centre of (100, 50) with bounds (40, 20) gives the position (80, 40). While no bounds are
    // set, the position is the point itself.
    const Vec3 bounds = GetBounds();
    SetXY({center.x - bounds.x * 0.5f, center.y - bounds.y * 0.5f});
}

void CTransform::SetRotation(const Vec3& degrees) {
    _rotation = {NormalisedDegrees(degrees.x), NormalisedDegrees(degrees.y), NormalisedDegrees(degrees.z)};
    _dirty = true;
}

void CTransform::SetScale(const Vec3& percent) {
    const Vec3 raw = Scaled(percent, _scale_multiplier / 100.f);
    if (raw == _scale) return;
    _scale = raw;
    _dirty = true;
}

void CTransform::SetScaleMultiplier(float multiplier) {
    // Rescales raw by the ratio of the multipliers: raw 0.5 at multiplier 0.5 becomes raw 2 at
    // multiplier 2, 100 percent both times. The multiplier in force is a divisor and must not be
    // 0.
    const Vec3 raw = Scaled(_scale, multiplier / _scale_multiplier);
    _scale_multiplier = multiplier;
    if (raw == _scale) return;
    _scale = raw;
    _dirty = true;
}

void CTransform::SetBounds(const Vec3& bounds) {
    if (_bounds == bounds) return;
    _bounds = bounds;
    _dirty = true;
}

void CTransform::SetOrigin(const Vec3& origin) {
    const Vec3 pivot{origin.x, origin.y, 0.f};
    if (pivot == _origin) return;
    _origin = pivot;
    _dirty = true;
}

void CTransform::SetSizeAndCenterOrigin(const Vec2& size) {
    SetBounds({size.x, size.y, 0.f});
    SetOrigin({0.5f, 0.5f, 0.f});
}

CTransform::Matrix4 CTransform::Rotation(const Vec3& degrees) const {
    const float turn = _camera ? -1.f : 1.f;
    return Matrix4::RotationY(turn * degrees.y) * Matrix4::RotationX(turn * degrees.x) * Matrix4::RotationZ(degrees.z);
}

const CTransform::Matrix4& CTransform::LocalMatrix() {
    if (!_dirty) return _local;
    // The rightmost factor acts first: the pivot is moved to the origin, the object is scaled and
    // turned there, then moved back and placed. The angles are used as stored, so the camera flag
    // has no effect on this matrix.
    const Vec3 pivot = Times(GetBounds(), _origin);
    _local = Matrix4::Translation(_position) * Matrix4::Translation(pivot) * Matrix4::RotationY(_rotation.y) *
             Matrix4::RotationX(_rotation.x) * Matrix4::RotationZ(_rotation.z) * Matrix4::Scaling(_scale) *
             Matrix4::Translation(Scaled(pivot, -1.f));
    _dirty = false;
    return _local;
}

CTransform::Matrix4 CTransform::GetTransformWorld() {
    if (_worldFrozen) return _world;
    _world = LocalMatrix();
    if (!HasContainer()) return _world;
    // Without an owner there is no parent chain to walk: the local matrix is the answer.
    NObj* obj = GetContainer()->GetOwnerObj();
    if (!TDL_CHECK_AS_IN(obj != nullptr, "obj", "GetTransformWorld")) return _world;
    NObj* parent = obj->GetAbstractState().GetComponent<CNode>().GetParent();
    if (!parent) return _world;
    CTransform* parentTransform = parent->GetAbstractState().FindComponent<CTransform>();
    // The chain ends at a parent without a transform, even if an object further up has one.
    if (!parentTransform) return _world;
    _world = parentTransform->GetTransformWorld() * _world;
    return _world;
}

CTransform::Vec3 CTransform::GetCenterWorldXYZ() {
    return GetTransformWorld().TransformPoint(Scaled(GetBounds(), 0.5f));
}

CTransform::Vec3 CTransform::GetCenterWorldXYR() {
    const Vec3 center = GetCenterWorldXYZ();
    return {center.x, center.y, center.z * z_to_r()};
}

float CTransform::GetCenterWorldR() { return GetCenterWorldXYR().z; }

CTransform::Vec3 CTransform::GetCenterLocalXYR() {
    const Vec3 center = LocalMatrix().TransformPoint(Scaled(GetBounds(), 0.5f));
    return {center.x, center.y, center.z * z_to_r()};
}

void CTransform::MoveLocal(const Vec3& delta) {
    // A fourth component of 0 marks a direction, so only turning applies. A turned z of 50 adds
    // 0.5 to r.
    const CoreMath::Vector4 moved = Rotation(_rotation) * CoreMath::Vector4{delta.x, delta.y, delta.z, 0.f};
    SetXYR({_position.x + moved.x, _position.y + moved.y, _r + moved.z * z_to_r()});
}

CTransform::Vec3 CTransform::TransformVectorExtraRotation(const Vec3& vector, const Vec3& extraDegrees) const {
    const Vec3 angles{_rotation.x + extraDegrees.x, _rotation.y + extraDegrees.y, _rotation.z + extraDegrees.z};
    const CoreMath::Vector4 turned = Rotation(angles) * CoreMath::Vector4{vector.x, vector.y, vector.z, 0.f};
    return {turned.x, turned.y, turned.z};
}

CTransform::Vec3 CTransform::TransformPoint(const Vec3& point) {
    // Only this object's own rotation is applied; its scale and the parents' rotation affect the
    // result through the centre alone.
    return (Matrix4::Translation(GetCenterWorldXYZ()) * Rotation(_rotation)).TransformPoint(point);
}

}  // namespace tdl
