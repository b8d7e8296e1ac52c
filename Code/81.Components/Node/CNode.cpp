#include "81.Components/Node/CNode.h"

#include <algorithm>
#include <unordered_set>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/TreeChanges.h"
#include "81.Components/Container.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

CNode& PushedNode(NObj& obj) { return obj.GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>(); }

// Whether `target` is `obj` or lies below it in the current links. Each object is looked at
// once, so links a rollback left crossed cannot send the search round in circles.
bool IsInSubtree(NObj& obj, const NObj* target, std::unordered_set<const NObj*>& seen) {
    if (&obj == target) return true;
    if (!seen.insert(&obj).second) return false;
    const auto children = obj.GetAbstractState().GetComponent<CNode>().ChildrenSnapshot();
    if (!children) return false;
    for (const auto& child : *children) {
        if (IsInSubtree(*child, target, seen)) return true;
    }
    return false;
}

// How many levels `obj` and the objects below it take, 1 without children; counted at most
// to room + 1, so that crossed links cannot send the walk round for ever either.
std::size_t Height(NObj& obj, std::size_t room) {
    std::size_t deepest = 0;
    if (const auto children = obj.GetAbstractState().GetComponent<CNode>().ChildrenSnapshot(); children && room > 0) {
        for (const auto& child : *children) deepest = std::max(deepest, Height(*child, room - 1));
    }
    return deepest + 1;
}

// How many objects hold `obj`, counted at most to `room`.
std::size_t Depth(NObj& obj, std::size_t room) {
    std::size_t depth = 0;
    for (NObj* above = obj.GetAbstractState().GetComponent<CNode>().GetParent(); above && depth < room;
         above = above->GetAbstractState().GetComponent<CNode>().GetParent()) {
        ++depth;
    }
    return depth;
}

}  // namespace

const CNode::ChildList& CNode::GetChildren() const {
    static const ChildList none;
    return _children ? *_children : none;
}

CNode::ChildList& CNode::EditChildren() {
    TreeChanges::Count();
    if (!_children) {
        _children = std::make_shared<ChildList>();
    } else if (_children.use_count() > 1) {
        _children = std::make_shared<ChildList>(*_children);
    }
    return *_children;
}

bool CNode::AddChild(const std::shared_ptr<NObj>& child) {
    if (!TDL_CHECK_AS_IN(child != nullptr, "child", "AddChild")) return false;
    CNode& childNode = PushedNode(*child);
    const ChildList& children = GetChildren();
    if (std::find(children.begin(), children.end(), child) != children.end()) return true;
    NObj* owner = HasContainer() ? GetContainer()->GetOwnerObj() : nullptr;
    if (&childNode == this || (owner && child->getName() == owner->getName())) {
        LogOrPrint(fmt::format(L"cannot make {0} a child of {0}.", child->getName()), LOG_ERROR);
        return false;
    }
    // A parent below its own child would send every walk of the tree round for ever.
    if (std::unordered_set<const NObj*> seen; owner && IsInSubtree(*child, owner, seen)) {
        LogOrPrint(
            fmt::format(L"cannot make {} a child of {}, which lies below it.", child->getName(), owner->getName()),
            LOG_ERROR);
        return false;
    }
    // A tree deeper than a save can hold would make every save of the game fail.
    if (owner && Depth(*owner, kMaxTreeDepth) + Height(*child, kMaxTreeDepth) > kMaxTreeDepth) {
        LogOrPrint(fmt::format(L"cannot make {} a child of {}: objects would nest deeper than {} levels.",
                               child->getName(), owner->getName(), kMaxTreeDepth),
                   LOG_ERROR);
        return false;
    }
    if (childNode._parent) {
        CNode& oldParent = PushedNode(*childNode._parent);
        const ChildList& siblings = oldParent.GetChildren();
        if (std::find(siblings.begin(), siblings.end(), child) != siblings.end()) {
            std::erase(oldParent.EditChildren(), child);
        }
    }
    childNode._parent = owner;
    EditChildren().push_back(child);
    return true;
}

NObj* CNode::GetParent() const {
    if (!HasContainer()) return nullptr;
    NObj* obj = GetContainer()->GetOwnerObj();
    if (!TDL_CHECK_AS_IN(obj != nullptr, "obj", "GetParent")) return nullptr;
    if (obj->getRunState() != NRunState::alive) return nullptr;
    return _parent;
}

void CNode::remove_child(const std::shared_ptr<NObj>& child) {
    if (!TDL_CHECK_AS_IN(child != nullptr, "child", "remove_child")) return;
    PushedNode(*child).SetParent(nullptr);
    child->Destroy();
}

bool CNode::RemoveChildrenIf(const std::function<bool(const std::shared_ptr<NObj>&)>& predicate) {
    // Destroying a child may run its on-destroy line, which may change this list: walk the
    // list as it stands and drop the removed children by identity afterwards.
    const auto children = ChildrenSnapshot();
    if (!children) return false;
    std::vector<const NObj*> removed;
    for (const auto& child : *children) {
        if (!predicate(child)) continue;
        remove_child(child);
        removed.push_back(child.get());
    }
    if (removed.empty()) return false;
    std::sort(removed.begin(), removed.end());
    std::erase_if(EditChildren(), [&removed](const std::shared_ptr<NObj>& entry) {
        return std::binary_search(removed.begin(), removed.end(), entry.get());
    });
    return true;
}

void CNode::RemoveAllChildren() {
    const auto children = ChildrenSnapshot();
    if (!children) return;
    for (const auto& child : *children) remove_child(child);
    EditChildren().clear();
}

void CNode::PopLastChild() {
    if (!GetChildren().empty()) EditChildren().pop_back();
}

}  // namespace tdl
