/*
 * Tests the held object for death, then the name, before any new lookup.
 */
#include "88.Managers/ObjMgr/ReferenceObject.h"

#include "80.Obj/00/NObj.h"
#include "88.Managers/ObjMgr/ObjHelper.h"

namespace tdl {

ReferenceObject::UpdateResult ReferenceObject::Update(const tstring& name) {
    // Runs first, so a dead object with an empty name gives no_name, not changed.
    if (_obj && _obj->getRunState() != NRunState::alive) _obj.reset();
    if (name.empty()) {
        if (!_obj) return UpdateResult::no_name;
        _obj.reset();
        return UpdateResult::changed;
    }
    if (_obj && _obj->getName() == name) return UpdateResult::unchanged;
    // A miss stores null, so the next non-empty name searches again.
    _obj = getObjWithName(name);
    return _obj ? UpdateResult::changed : UpdateResult::object_with_name_not_found;
}

}  // namespace tdl
