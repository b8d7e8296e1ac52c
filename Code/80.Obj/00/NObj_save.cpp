/*
 * Saves an object and its subtree as nested "obj" elements, and restores a single object from one
 * such element. Saving runs depth first: the attributes, the components of the current state
 * record, whatever SaveObjToData adds, then the children. Loading reads the type and making
 * number, turns each component element into a component through a table keyed by element name, and
 * puts it into the current record. A second pass calls AfterLoad once they are all there. Loading
 * does not descend into "children", so the caller has to build those objects.
 */
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "80.Obj/00/MakingOrder.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Clickable/CClickable.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Terrain/CTerrain.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "81.Components/Volume/CVolume.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

using ComponentLoader = std::function<std::unique_ptr<CComponent>(const pugi::xml_node&)>;

// Wraps T::CreateFromData so that loaders of different component classes fit one map value type;
// the returned pointer is converted to the base class here.
template <class T>
ComponentLoader LoaderOf() {
    return [](const pugi::xml_node& node) -> std::unique_ptr<CComponent> { return T::CreateFromData(node); };
}

// Element name to component loader, for every component class that writes an element.
const std::unordered_map<std::string_view, ComponentLoader>& ComponentLoaders() {
    // The keys are views of string literals, which live as long as the program, so the map may
    // hold them without copies.
    static const std::unordered_map<std::string_view, ComponentLoader> loaders{
        {"CNode", LoaderOf<CNode>()},
        {"CLocation", LoaderOf<CLocation>()},
        {"CColour", LoaderOf<CColour>()},
        {"CVolume", LoaderOf<CVolume>()},
        {"CTransform", LoaderOf<CTransform>()},
        {"CMask", LoaderOf<CMask>()},
        {"CCollider", LoaderOf<CCollider>()},
        {"CTileConfiguration", LoaderOf<CTileConfiguration>()},
        {"CTerrain", LoaderOf<CTerrain>()},
        {"CPlayable", LoaderOf<CPlayable>()},
        {"CRenderable", LoaderOf<CRenderable>()},
        {"CClickable", LoaderOf<CClickable>()},
        {"CShaderCtrl", LoaderOf<CShaderCtrl>()},
        {"CSpriteAnimationCtrl", LoaderOf<CSpriteAnimationCtrl>()},
        {"CTweenCtrl", LoaderOf<CTweenCtrl>()},
    };
    return loaders;
}

}  // namespace

bool NObj::SaveObjToDataDFS(pugi::xml_node& parent_node) {
    if (!TDL_CHECK_AS(!parent_node.empty(), "parent_node")) return false;
    const NRunState state = getRunState();
    const tstring name = getName();
    // A skipped object counts as success, and the return comes before the child loop, so its whole
    // subtree stays out of the save.
    if (state != NRunState::alive || !PassesSaveFilter()) return true;

    pugi::xml_node obj_node = parent_node.append_child("obj");
    NHelperXML::appendTextAttribute(obj_node, "name", name);
    obj_node.append_attribute("nType") = static_cast<int>(_ntype);
    obj_node.append_attribute("made") = _making_number;
    pugi::xml_node components = obj_node.append_child("components");
    NState_Abstract& current = GetAbstractState();
    for (const auto& entry : current.GetComponents()) entry.second->SaveToData(components);
    SaveObjToData(obj_node);

    pugi::xml_node children = obj_node.append_child("children");
    bool all = true;
    // Without a snapshot the loop is skipped, and the "children" element stays in the file, empty.
    if (const auto kids = current.GetComponent<CNode>().ChildrenSnapshot()) {
        // The recursive call stands left of && so that it runs even after a failure: if the first
        // of three children fails, the other two are still written and the result is false.
        for (const auto& child : *kids) all = child->SaveObjToDataDFS(children) && all;
    }
    return all;
}

bool NObj::InitFromData(const pugi::xml_node& obj_node) {
    // A wrong element is refused before any field of the object changes.
    if (!TDL_CHECK_AS(std::strcmp(obj_node.name(), "obj") == 0, "tstring(obj_node.name()) == L\"obj\"")) return false;
    _ntype = static_cast<NType>(obj_node.attribute("nType").as_int());
    // A save without the number (written before objects kept one) leaves the one the object
    // was made with now: such objects follow the order they are loaded in.
    if (const pugi::xml_attribute made = obj_node.attribute("made")) {
        // A number too large to read is read as the largest there is: it came last.
        const std::uint64_t saved = made.as_ullong();
        _making_number = MakingOrder::Loaded(saved);
        // A difference means that Loaded lowered or otherwise replaced the number. The warning
        // quotes the attribute's own text, since `saved` may already be clamped.
        if (_making_number != saved) {
            LogOrPrint(fmt::format(L"object '{}': making number {} leaves no room for the objects made after it; "
                                   L"loaded as {}",
                                   NHelper::utf8ToWideEscaped(obj_node.attribute("name").value()),
                                   NHelper::utf8ToWideEscaped(made.value()), _making_number),
                       LOG_WARNING);
        }
    }
    NState_Abstract& state = GetAbstractState();
    const pugi::xml_node components = obj_node.child("components");
    for (const pugi::xml_node& element : components.children()) {
        const auto loader = ComponentLoaders().find(element.name());
        // An unknown element costs only that component; the remaining ones still load.
        if (loader == ComponentLoaders().end()) {
            LogOrPrint(
                fmt::format(L"not loading component: {} for object: {}", NHelper::utf8ToWideEscaped(element.name()),
                            NHelper::utf8ToWideEscaped(obj_node.attribute("name").value())),
                LOG_WARNING);
            continue;
        }
        // A loader that returns null adds nothing, so the record keeps what it already held.
        if (std::unique_ptr<CComponent> component = loader->second(element)) state.EmplaceComponent(component);
    }
    // Runs after the loading loop so that AfterLoad does not depend on the order of the elements.
    // It also reaches components that had no element, such as defaults of the record. The first
    // failure ends the load with the type, number and components already changed.
    for (const auto& entry : state.GetComponents()) {
        if (!entry.second->AfterLoad(components)) return false;
    }
    return true;
}

}  // namespace tdl
