#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "81.Components/Component.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/Math/Rect.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Math/Vector3.h"

namespace tdl {

class CTransform;

// The shape of a collider. Saved as a number; a saved number without a name is kept and
// answers no geometry.
enum class ColliderType : std::int32_t {
    rect = 0,       // an axis-aligned rectangle
    rect_tile = 1,  // the rectangle of a tile object
    sphere = 2,     // a circle
};

// A collision shape of an object, answered in world space for the collider manager's
// detection. The sizes are before scaling: they follow the object's parents' scale, not the
// object's own.
class CCollider : public CComponent {
public:
    struct Data {
        bool active = true;
        std::uint32_t group_id = 0;
        std::int32_t accept_collision_type = 0;  // interpreted by the collider manager
        bool prevent_entry = false;              // blocks movement into it
        ColliderType shape = ColliderType::rect;
        CoreMath::Vector2<int> size;         // rect and rect_tile
        CoreMath::Vector2<int> rect_offset;  // from the position, in the parent's space
        float radius = 0.f;                  // sphere
    };
    struct RectWorld {
        CoreMath::Vector3<float> center;
        CoreMath::Rect<int> rect;
    };
    struct RadiusWorld {
        float radius = 0.f;
        CoreMath::Vector3<float> center;
    };

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CCollider>(*this); }
    void SaveToData(pugi::xml_node& components) const override;
    // Draws the shape's outline (GetDebugOutline) through the GL state's collider drawing.
    void RenderDebug() override;
    // The debug outline: the unit box placed over the world rectangle in the 2D view, or
    // the unit sphere over the world circle in the camera's view. None for another shape or
    // while the view has no matrix.
    struct DebugOutline {
        bool sphere = false;
        CoreMath::Matrix4 placement;
    };
    std::optional<DebugOutline> GetDebugOutline();

    // For rect and rect_tile: the world centre of the owner's bounds, moved by the offset,
    // and the scaled rectangle around it. All zero, after a failed check, for another
    // shape or an owner without a transform.
    RectWorld getCollisionRectWorld();
    // For sphere: the radius scaled along x and the world centre. All zero, after a failed
    // check, for another shape or an owner without a transform.
    RadiusWorld getCollisionRadiusWorld();

    // A collider with the saved values (missing ones read 0 or false); null, after a
    // failed check, for an element of another name.
    static std::unique_ptr<CCollider> CreateFromData(const pugi::xml_node& component_node);

    Data _data;

private:
    // The owner's transform; null after a failed check naming `function`.
    CTransform* OwnerTransform(const char* function);
};

}  // namespace tdl
