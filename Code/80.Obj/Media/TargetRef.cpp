/*
 * Links to another sound object by its name and by the object found for it. Find searches at once,
 * while LoadFromData stores only the name and leaves the search to the first Resolve. Player
 * relies on a target already found, and saving writes just the name.
 */
#include "80.Obj/Media/TargetRef.h"

#include <pugixml.hpp>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// The kinds a target may be, in search order.
const std::vector<NType> kTargetKinds{NType::sysBackgroundMusic, NType::sound_effect, NType::sound_voice,
                                      NType::sound_bgvoice};

// Saving and loading share this attribute name; changing it would make existing saves load as
// having no target.
const char* const kSavedName = "_target_name";

// Without an object manager no target is found.
SceneSide::Search Search(const tstring& name) {
    return SceneSide::Installed().SearchByName(name, kTargetKinds).value_or(SceneSide::Search{});
}

}  // namespace

bool TargetRef::Find(const tstring& name) {
    // The name is kept even when the search fails, so a later Resolve would search for it again.
    _name = name;
    const SceneSide::Search result = Search(name);
    if (!result.valid || !result.found) {
        LogOrPrint(fmt::format(L"could not find proper target: {}", name), LOG_ERROR);
        return false;
    }
    _target = result.found;
    return true;
}

NObj* TargetRef::Resolve() {
    // Once found, the target is kept and its name is not searched again here, even if the object
    // has ended; the caller has to check its run state.
    if (_target) return _target.get();
    if (!TDL_CHECK_AS(!_name.empty(), "!_target_name.empty()")) return nullptr;
    const SceneSide::Search result = Search(_name);
    if (!TDL_CHECK_AS(result.valid && result.found, "result.is_valid_search && result.foundEntity")) return nullptr;
    _target = result.found;
    return _target.get();
}

std::shared_ptr<SoundPlayer> TargetRef::Player() const {
    if (!_target) return nullptr;
    NState_Abstract& state = _target->GetAbstractState();
    // The component is tested first, so a target whose state carries no sound player gives null.
    return state.HasComponent<CSoundPlayer>() ? state.GetComponent<CSoundPlayer>().GetPlayer() : nullptr;
}

void TargetRef::SaveToData(pugi::xml_node properties) const {
    NHelperXML::appendTextAttribute(properties, kSavedName, _name);
}

bool TargetRef::LoadFromData(const pugi::xml_node& properties, const tstring& ownerKind, const tstring& ownerName) {
    _name = NHelperXML::readTextAttribute(properties, kSavedName);
    if (!_name.empty()) return true;
    LogOrPrint(fmt::format(L"{}: '{}' was saved without its target. not restored", ownerKind, ownerName), LOG_ERROR);
    return false;
}

}  // namespace tdl
