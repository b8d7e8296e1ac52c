/*
 * Works out a colour's inherited opacity by recursing through the parents, while red, green and
 * blue stay the object's own.
 */
#include "81.Components/Colour/CColour.h"

#include "80.Obj/00/NObj.h"
#include "81.Components/Container.h"
#include "81.Components/Node/CNode.h"

namespace tdl {

CoreMath::Colour CColour::GetColourWorld() const {
    if (!HasContainer()) return _val;
    NObj* owner = GetContainer()->GetOwnerObj();
    if (!owner) return _val;
    NObj* parent = owner->GetAbstractState().GetComponent<CNode>().GetParent();
    if (!parent) return _val;
    const CColour* parentColour = parent->GetAbstractState().FindComponent<CColour>();
    if (!parentColour) return _val;
    const float parentAlpha = parentColour->GetColourWorld().a;
    // An own alpha of 200 under a parent whose world alpha is 51 gives 0.2 * 200 = 40.
    return {_val.r, _val.g, _val.b, parentAlpha / 255.f * _val.a};
}

}  // namespace tdl
