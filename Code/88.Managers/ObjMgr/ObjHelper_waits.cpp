#include <initializer_list>
#include <memory>
#include <unordered_set>

#include "80.Obj/00/NObj.h"
#include "80.Obj/Root/NRoot.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"

namespace tdl {

namespace {

// What a tween wait names, as the tween commands name what they move: an object by its
// name, every object of a kind by its type word (`camera`, `cg`, `all`).
class WaitTargets {
public:
    explicit WaitTargets(const std::unordered_set<tstring>& names) : _names(names) {
        for (const tstring& name : names) {
            if (const NType kind = FindNTypeKeyword(name); kind != NType::undefined) _kinds.insert(kind);
        }
    }

    bool Names(NObj& obj) const {
        return _names.contains(obj.getName()) || _kinds.contains(NType::all) || _kinds.contains(obj.getNType());
    }

private:
    const std::unordered_set<tstring>& _names;
    NTypeSet _kinds;
};

// Whether one named object's tweens let a tween wait end; an object the wait does not name,
// or whose state holds no tween control, holds nothing.
bool TweensOfObjectFinished(NObj& obj, const WaitTargets& targets) {
    if (!targets.Names(obj)) return true;
    NState_Abstract& state = obj.GetAbstractState();
    return !state.HasComponent<CTweenCtrl>() || state.GetComponent<CTweenCtrl>().HasNoFiniteTweens();
}

// The children of a live object are asked, each whatever its own run state; a child that
// is not alive hides what lies below it.
bool ChildrenFinished(NObj& obj, const WaitTargets& targets) {
    if (obj.getRunState() != NRunState::alive) return true;
    const auto children = obj.GetAbstractState().GetComponent<CNode>().ChildrenSnapshot();
    if (!children) return true;
    for (const auto& child : *children) {
        if (!TweensOfObjectFinished(*child, targets) || !ChildrenFinished(*child, targets)) return false;
    }
    return true;
}

}  // namespace

bool checkTweensFinished(const std::unordered_set<tstring>& names) {
    const WaitTargets targets(names);
    // The camera pans, and the cursor and the system slot move, outside the tree.
    for (NObj* held : {CurrentCamera(), CurrentCursor(), CurrentSystemEntity()}) {
        if (held && !TweensOfObjectFinished(*held, targets)) return false;
    }
    NRoot* root = CurrentRoot();
    return !root || ChildrenFinished(*root, targets);
}

}  // namespace tdl
