/*
 * Makes objects whose state carries a collider, shaped either as a rectangle or as a sphere. Both
 * Create overloads build the same kind of object and then write the shape and its measure into the
 * collider data of the current state. The number of arguments picks the shape: two give width and
 * height, one gives a radius.
 */
#include "80.Obj/Physics/ColliderRect/NColliderRect.h"

#include "81.Components/Collider/CCollider.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"

namespace tdl {

namespace {

// The collider of a new object's state at the current line.
CCollider& NewCollider(NColliderRect& obj) { return obj.GetState().GetComponent<CCollider>(); }

}  // namespace

sColliderRect::sColliderRect() {
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CTransform>();
    EmplaceComponent<CCollider>();
}

NColliderRect::NColliderRect(const tstring& name) : StateObj<sColliderRect>(NType::collider_rect, name) {}

std::shared_ptr<NColliderRect> NColliderRect::Create(const tstring& name, int width, int height) {
    auto obj = std::make_shared<NColliderRect>(name);
    CCollider::Data& data = NewCollider(*obj)._data;
    data.shape = ColliderType::rect;
    data.size = {width, height};
    return obj;
}

std::shared_ptr<NColliderRect> NColliderRect::Create(const tstring& name, float radius) {
    auto obj = std::make_shared<NColliderRect>(name);
    obj->GetState().GetComponent<CTransform>().SetR(0.f);
    CCollider::Data& data = NewCollider(*obj)._data;
    // Only the radius is set for a sphere; the size keeps its default.
    data.shape = ColliderType::sphere;
    data.radius = radius;
    return obj;
}

}  // namespace tdl
