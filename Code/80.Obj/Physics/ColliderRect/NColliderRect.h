#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// The state of a collider object: tweens, a transform and the collider; nothing to draw.
class sColliderRect : public NState_Abstract {
public:
    sColliderRect();
};

// An invisible object that only carries a collider, a child of the object it follows (or
// of the root, or of the walk-area layer). Nothing draws it but the colliders' debug view.
class NColliderRect : public StateObj<sColliderRect> {
public:
    explicit NColliderRect(const tstring& name);

    // A rectangle collider of that size, not yet in the object tree.
    static std::shared_ptr<NColliderRect> Create(const tstring& name, int width, int height);
    // A circle collider of that radius (its transform's r set to 0), not yet in the tree.
    static std::shared_ptr<NColliderRect> Create(const tstring& name, float radius);
    // The object an "obj" element describes; null after the failed check "obj_node" for an
    // empty element or "obj->InitFromData(obj_node)" when its components are refused.
    static std::shared_ptr<NColliderRect> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override { UpdateState(); }
    void Render() override {}
};

}  // namespace tdl
