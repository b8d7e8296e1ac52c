/*
 * Rebuilds the cursor from its saved element: Create supplies the sprite buffer, then InitFromData
 * fills in the saved content, and a failed check at any step gives nothing.
 */
#include <pugixml.hpp>

#include "80.Obj/System/Cursor/NCursor.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

std::shared_ptr<NCursor> NCursor::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto cursor = Create();
    if (!TDL_CHECK_AS_IN(cursor != nullptr, "obj", "CreateFromData")) return nullptr;
    if (!TDL_CHECK_AS_IN(cursor->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) {
        return nullptr;
    }
    return cursor;
}

}  // namespace tdl
