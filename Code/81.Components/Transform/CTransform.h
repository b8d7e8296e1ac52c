#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "81.Components/Component.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Math/Vector3.h"

namespace tdl {

// Places an object relative to its parent: position, rotation (degrees), scale (percent),
// size (bounds) and pivot (origin, a fraction of the bounds). Scripts give a depth r, tied
// to the position's z as z = r * 100. The local and world matrices are caches: the world
// matrix is frozen from the last update phase until the next frame's first phase, so that
// everything drawing the frame sees the same placement.
class CTransform : public CComponent {
public:
    using Vec2 = CoreMath::Vector2<float>;
    using Vec3 = CoreMath::Vector3<float>;
    using Matrix4 = CoreMath::Matrix4;

    // A camera product of the world matrix that the camera manager keeps here while the world
    // matrix is frozen: the frame asks for it twice per drawn object (the depth rules, then
    // the draw). `matrices` names the camera matrices it was made from (none: nothing kept).
    struct KeptCameraProduct {
        const Matrix4* projection = nullptr;
        std::uint64_t matrices = 0;
        Matrix4 product;
    };

    static constexpr float r_to_z() { return 100.f; }
    static constexpr float z_to_r() { return 0.01f; }

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CTransform>(*this); }
    void SaveToData(pugi::xml_node& components) const override;
    void Update_First() override { Unfreeze(); }
    void Update() override { GetTransformWorld(); }
    void Update_Last() override;

    float GetR() const { return _r; }
    Vec2 GetXY() const { return {_position.x, _position.y}; }
    Vec3 GetXYR() const { return {_position.x, _position.y, _r}; }
    Vec3 GetXYZ() const { return _position; }
    Vec3 GetRotation() const { return _rotation; }
    // In percent.
    Vec3 GetScale() const;
    // (0, 0, 0) while none are set.
    Vec3 GetBounds() const { return _bounds.value_or(Vec3{}); }
    Vec3 GetOrigin() const { return _origin; }

    // The parent's world matrix times the local one, up the whole chain; the cached matrix
    // while frozen.
    Matrix4 GetTransformWorld();
    void GetWorldMatrix(Matrix4& out) { out = GetTransformWorld(); }
    // The world position of the bounds' centre.
    Vec3 GetCenterWorldXYZ();
    // As GetCenterWorldXYZ with z as a depth r.
    Vec3 GetCenterWorldXYR();
    float GetCenterWorldR();
    // As GetCenterWorldXYR with the parent chain ignored.
    Vec3 GetCenterLocalXYR();

    // Position x and y; z and r stay.
    void SetXY(const Vec2& xy);
    // The third value is r; z follows it.
    void SetXYR(const Vec3& xyr);
    // r follows z.
    void SetXYZ(const Vec3& xyz);
    void SetR(float r);
    // Places the bounds' centre (before rotation and scale) at the point; z stays.
    void SetCenterXY(const Vec2& center);
    // Each angle is brought into [0, 360).
    void SetRotation(const Vec3& degrees);
    // In percent.
    void SetScale(const Vec3& percent);
    // The raw scale that counts as 100 percent; the percent scale stays.
    void SetScaleMultiplier(float multiplier);
    void SetBounds(const Vec3& bounds);
    // Only x and y are used.
    void SetOrigin(const Vec3& origin);
    // Bounds (width, height, 0) with the pivot at their centre.
    void SetSizeAndCenterOrigin(const Vec2& size);
    // Lets the next GetTransformWorld recompute after a move within the frame.
    void InvalidateWorldCache() { Unfreeze(); }
    // Whether the world matrix stays as it is until the next frame's first step.
    bool IsWorldFrozen() const { return _worldFrozen; }
    // Kept only while the world matrix is frozen: a thaw drops it.
    KeptCameraProduct& KeptProduct() { return _keptProduct; }
    // Camera transforms turn the other way about x and y when moving and transforming.
    void SetCameraTransform(bool camera) { _camera = camera; }

    // Moves by a delta given in the object's own rotated frame; its z goes to r.
    void MoveLocal(const Vec3& delta);
    // The direction turned by the object's rotation plus `extraDegrees`.
    Vec3 TransformVectorExtraRotation(const Vec3& vector, const Vec3& extraDegrees) const;
    // The point taken relative to the world centre and turned with the object's rotation.
    Vec3 TransformPoint(const Vec3& point);

    // A transform with the saved values; null, after a failed check, for an element of
    // another name.
    static std::unique_ptr<CTransform> CreateFromData(const pugi::xml_node& component_node);

private:
    void Unfreeze() {
        _worldFrozen = false;
        _keptProduct.matrices = 0;
    }
    const Matrix4& LocalMatrix();
    // Ry * Rx * Rz of the given angles, x and y turned the other way for a camera.
    Matrix4 Rotation(const Vec3& degrees) const;
    void SetPosition(const Vec3& position);

    // What the frame reads of every drawn object, side by side: a transform lies in three
    // cache lines this way where these fields spread over six.
    bool _worldFrozen = false;
    std::optional<Vec3> _bounds;
    KeptCameraProduct _keptProduct;
    Matrix4 _world;
    // What a change and the update phases read.
    float _r = 0.f;
    Vec3 _position;
    Vec3 _rotation;
    Vec3 _scale{1.f, 1.f, 1.f};
    Vec3 _origin;
    bool _dirty = true;
    bool _camera = false;
    float _scale_multiplier = 1.f;
    Matrix4 _local;
};

}  // namespace tdl
