/*
 * Remembers, by address, the child lists a fixed walk may skip, all under one stamp of tree
 * changes, play mode and line. The walk asks Holds first; otherwise it calls Before, visits the
 * children, then calls After. Once the stamp differs, every noted list is stale.
 */
#include "80.Obj/00/IdleChildLists.h"

#include <algorithm>
#include <typeinfo>

#include "00.Core/CoreHelper.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/00/TreeChanges.h"
#include "80.Obj/Particle/NParticle.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

IdleChildLists::Stamp IdleChildLists::Now() {
    const bool gameplay = CoreHelper::IsGameplayMode();
    // Play mode trims nothing, whatever the line.
    return {TreeChanges::Now(), gameplay, gameplay ? 0 : CoreHelper::MainParserLineNo()};
}

IdleChildLists::Noted& IdleChildLists::TheNoted() { return platform::ProcessState::Get<Noted>(); }

bool IdleChildLists::IsIdle(NObj& obj) {
    // The exact type is compared, so a class derived from NParticle does not count.
    return typeid(obj) == typeid(NParticle) && obj.GetAbstractState().GetComponent<CNode>().GetChildren().empty();
}

bool IdleChildLists::Holds(const CNode::ChildList& list) {
    const Noted& noted = TheNoted();
    if (noted.lists.empty() || !(noted.stamp == Now())) return false;
    return std::find(noted.lists.begin(), noted.lists.end(), &list) != noted.lists.end();
}

IdleChildLists IdleChildLists::Before(const CNode::ChildList& list) {
    IdleChildLists walk;
    walk._list = &list;
    walk._before = Now();
    walk._idle =
        std::all_of(list.begin(), list.end(), [](const std::shared_ptr<NObj>& child) { return IsIdle(*child); });
    return walk;
}

void IdleChildLists::After() const {
    if (!_idle || !(Now() == _before)) return;
    Noted& noted = TheNoted();
    if (!(noted.stamp == _before)) noted = Noted{_before, {}};
    noted.lists.push_back(_list);
}

}  // namespace tdl
