/*
 * Makes, saves and loads an object that has components but draws nothing itself. CreateFromData
 * builds a fresh object through Create and then lets InitFromData apply the saved element to it,
 * so a refusal there drops the whole object.
 */
#include "80.Obj/Empty/NEmpty.h"

#include <pugixml.hpp>

#include "81.Components/Colour/CColour.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

sEmpty::sEmpty() {
    // Starts as playing, so a new group does not hold anything back until it is paused.
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CColour>();
    EmplaceComponent<CTransform>();
}

NEmpty::NEmpty(const tstring& name) : StateObj<sEmpty>(NType::empty, name) {}

std::shared_ptr<NEmpty> NEmpty::Create(const tstring& name) {
    auto obj = std::make_shared<NEmpty>(name);
    obj->_objState.trimToCurLine();
    return obj;
}

pugi::xml_node NEmpty::SaveObjToData(pugi::xml_node& obj_node) {
    // The base's element is returned as it is, since this class has no fields of its own to add.
    pugi::xml_node properties = NObj::SaveObjToData(obj_node);
    _objState.trimToCurLine();
    return properties;
}

std::shared_ptr<NEmpty> NEmpty::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS(!obj_node.empty(), "obj_node")) return nullptr;
    std::shared_ptr<NEmpty> obj = Create(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK(obj)) return nullptr;
    if (!TDL_CHECK(obj->InitFromData(obj_node))) return nullptr;
    return obj;
}

}  // namespace tdl
