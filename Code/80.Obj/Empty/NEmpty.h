#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// The empty object's state: a play state (playing), tweens, a renderable setting, a colour
// and a transform, so that a group can be moved, faded and paused with everything below it.
class sEmpty : public NState_Abstract {
public:
    sEmpty();
};

// An object with no picture of its own: a group or anchor other objects hang from.
class NEmpty : public StateObj<sEmpty> {
public:
    explicit NEmpty(const tstring& name);

    // A new empty object, its state history trimmed to the current line.
    static std::shared_ptr<NEmpty> Create(const tstring& name);
    // The object an "obj" element describes (its "name", kind and components); null, after
    // a failed check, when the element or its components are refused.
    static std::shared_ptr<NEmpty> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override { UpdateState(); }
    // Everything it has is in its components: the base's empty properties element.
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
};

}  // namespace tdl
