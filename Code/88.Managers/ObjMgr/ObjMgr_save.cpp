#include <fmt/core.h>
#include <pugixml.hpp>

#include <functional>
#include <unordered_map>

#include "80.Obj/00/NObj.h"
#include "80.Obj/Effects/FlowCG/NFlowCG.h"
#include "80.Obj/Effects/Mask/NMask.h"
#include "80.Obj/Effects/NineCG/NNineCG.h"
#include "80.Obj/Effects/Skybox/NSkybox.h"
#include "80.Obj/Empty/NEmpty.h"
#include "80.Obj/Lights/NLight.h"
#include "80.Obj/Media/Movie/NMovie.h"
#include "80.Obj/Media/Music/NMusic.h"
#include "80.Obj/Media/SoundChecker/NSoundChecker.h"
#include "80.Obj/Media/Sounds/NBGVoice.h"
#include "80.Obj/Media/Sounds/NSound.h"
#include "80.Obj/Media/Sounds/NVoice.h"
#include "80.Obj/Media/SyncSound/NSyncSound.h"
#include "80.Obj/Model/NModel.h"
#include "80.Obj/Particle/NParticle.h"
#include "80.Obj/Particle/NParticleMaker.h"
#include "80.Obj/Physics/ColliderRect/NColliderRect.h"
#include "80.Obj/Root/NRoot.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "80.Obj/Sprite/SoundSprite/NSoundSprite.h"
#include "80.Obj/Sprite/TileChar/NTileChar.h"
#include "80.Obj/Sprite/TileSprite/NTileSprite.h"
#include "80.Obj/System/StateLoop/NStateLoop.h"
#include "80.Obj/System/Timer/NTimer.h"
#include "80.Obj/System/VarChecker/NVarChecker.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "80.Obj/Tilemap/NTilelayer.h"
#include "80.Obj/Tilemap/NTilemap.h"
#include "80.Obj/UI/Button/NButton.h"
#include "80.Obj/UI/Trackbar/NTrackbar.h"
#include "81.Components/Node/CNode.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

struct ObjLoader {
    std::function<std::shared_ptr<NObj>(const pugi::xml_node&)> load;
    // For kinds that save only some of their objects (sounds save only looping ones): false
    // for an element that holds none, which is passed over without a report.
    bool (*holdsObject)(const pugi::xml_node&) = nullptr;
    // For sounds: one that cannot be restored (its file gone, its target not saved) is left
    // out after its loader's report, and the rest of the slot loads without it.
    bool mayBeLeftOut = false;
};

template <class T>
ObjLoader LoaderOf(bool (*holdsObject)(const pugi::xml_node&) = nullptr, bool mayBeLeftOut = false) {
    return {[](const pugi::xml_node& node) -> std::shared_ptr<NObj> { return T::CreateFromData(node); }, holdsObject,
            mayBeLeftOut};
}

template <class T>
ObjLoader SoundLoaderOf(bool (*holdsObject)(const pugi::xml_node&) = nullptr) {
    return LoaderOf<T>(holdsObject, true);
}

// The loader of a kind no save slot holds.
ObjLoader NoLoader() { return {}; }

// Object kind to class loader, from the kinds' rows; empty for a kind without a class.
const std::unordered_map<NType, ObjLoader>& ObjLoaders() {
    static const std::unordered_map<NType, ObjLoader> loaders{
#define TDL_OBJECT_TYPE(name, number, loader, creatingCommand) {NType::name, loader},
#include "80.Obj/00/ObjectTypes.def"
#undef TDL_OBJECT_TYPE
    };
    return loaders;
}

// Makes one saved object and its subtree under `parent`; a subtree that cannot be made
// is skipped and the answer is false (true for a sound that may be left out).
bool CreateFromData_DFS(NObj& parent, const pugi::xml_node& element) {
    const auto type = static_cast<NType>(element.attribute("nType").as_int());
    const auto loader = ObjLoaders().find(type);
    if (loader == ObjLoaders().end() || !loader->second.load) {
        TDL_CHECK_INFO(false, fmt::format("obj of type: {} not loaded!", NHelper::wideToUtf8(ntype2str(type))));
        return false;
    }
    if (loader->second.holdsObject && !loader->second.holdsObject(element)) return true;
    const std::shared_ptr<NObj> obj = loader->second.load(element);
    if (!obj) return loader->second.mayBeLeftOut;
    if (!TDL_CHECK(parent.GetObjComponent<CNode>().AddChild(obj))) {
        return false;
    }
    bool all = true;
    for (const pugi::xml_node& child : element.child("children").children()) {
        all = CreateFromData_DFS(*obj, child) && all;
    }
    return all;
}

}  // namespace

bool CObjMgr::SaveToData(pugi::xml_node& node) {
    if (!TDL_CHECK_AS(!node.empty(), "parent_node")) return false;
    pugi::xml_node entities = node.append_child("Entities");
    NRoot* root = CurrentRoot();
    return !root || root->SaveObjToDataDFS(entities);
}

bool CObjMgr::CreateFromData(const pugi::xml_node& node) {
    const pugi::xml_node entities = node.child("Entities");
    if (!TDL_CHECK_AS(!entities.empty(), "node")) return false;
    NRoot* root = CurrentRoot();
    if (!root) return false;
    root->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().RemoveAllChildren();
    bool all = true;
    for (const pugi::xml_node& element : entities.child("obj").child("children").children()) {
        all = CreateFromData_DFS(*root, element) && all;
    }
    return all;
}

}  // namespace tdl
