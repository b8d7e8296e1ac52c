#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "80.Obj/00/NObj.h"
#include "80.Obj/Root/NRoot.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ObjMgr/ObjHelper.h"

namespace tdl {

namespace {

// Whether one object's tweens let a tween wait end; nothing when its state holds no tween
// control.
std::optional<bool> TweensOfObjectFinished(NObj& obj) {
    NState_Abstract& state = obj.GetAbstractState();
    if (!state.HasComponent<CTweenCtrl>()) return std::nullopt;
    return state.GetComponent<CTweenCtrl>().HasNoFiniteTweens();
}

// The children of a live object are asked, each whatever its own run state; a child that
// is not alive hides what lies below it.
bool ChildrenFinished(NObj& obj, const std::unordered_set<tstring>& names) {
    if (obj.getRunState() != NRunState::alive) return true;
    const auto children = obj.GetAbstractState().GetComponent<CNode>().ChildrenSnapshot();
    if (!children) return true;
    for (const auto& child : *children) {
        if (names.contains(child->getName()) && !TweensOfObjectFinished(*child).value_or(true)) return false;
        if (!ChildrenFinished(*child, names)) return false;
    }
    return true;
}

}  // namespace

bool checkTweensFinished(const std::unordered_set<tstring>& names) {
    NRoot* root = CurrentRoot();
    return !root || ChildrenFinished(*root, names);
}

}  // namespace tdl
