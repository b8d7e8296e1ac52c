#include "80.Obj/00/NObj.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/IdleChildLists.h"
#include "80.Obj/00/MakingOrder.h"
#include "80.Obj/00/PrefetchAhead.h"
#include "80.Obj/00/TreeChanges.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/NonDestroyable/CNonDestroyable.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "89.Misc/HelperRegex.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/Prefetch.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// A system-variable name pattern at the current line; empty without system variables.
tstring CurrentPattern(LineTrackVar<tstring> SysVars::*member) {
    return CoreHelper::SysVars_Exists() ? (CoreHelper::SysVars().*member).getCurVal(true) : tstring();
}

bool NameMatches(const tstring& name, const tstring& pattern) {
    return !pattern.empty() && NHelper::regexSearch(name, pattern);
}

// The fixed walk's step: the one walk that may pass over idle child lists.
struct FixedStep {
    void operator()(NObj& obj) const { obj.Update_Fixed(); }
};

constexpr EnumName kRunStateNames[] = {
    {0, "alive"},
    {1, "destroyed"},
    {2, "destroyed_in_gameplay"},
    {3, "not_created"},
};

}  // namespace

std::string ToString(NRunState value) {
    return EnumText("NRunState", kRunStateNames, static_cast<std::int64_t>(value));
}

NObj::NObj(const NType& type, const tstring& name) : _ntype(type) { RemakeNameAndRunState(name); }

NObj::NObj(const NObj& other)
    : _ntype(other._ntype),
      _runState(other._runState),
      _name(other._name),
      _making_number(MakingOrder::Next()) {}

void NObj::RemakeNameAndRunState(const tstring& name) {
    _making_number = MakingOrder::Next();
    _name.clearHistory();
    _name._default = name;
    _runState._default = NRunState::not_created;
    // An object made again at the line it was last made at holds its one entry there already:
    // rewritten in place, it is what a new one gets.
    _runState.setCurVal(NRunState::alive);
    if (_runState.size() == 1) return;
    _runState.clearHistory();
    _runState.setCurVal(NRunState::alive);
}

NObj::~NObj() {
    if (_lineOwner) _lineOwner->object = nullptr;
}

void NObj::CheckNoSyncTweenLeft(const NState_Abstract& latest) {
    if (!CoreHelper::CoreVars().gameplaymode) return;
    // A player may quit during a fade the story waits for: the closing core lets the scene go
    // with the parsers, and none is left waiting.
    if (const CoreState* core = CoreState::Current(); core && core->IsClosed()) return;
    if (const CTweenCtrl* tweenctrl = latest.FindComponent<CTweenCtrl>()) {
        TDL_CHECK_AS_IN(!tweenctrl->HasSyncTween(), "!tweenctrl.HasSyncTween()", "~NObj");
    }
}

void NObj::MakePermanent() {
    _runState.clearHistory();
    _runState._default = NRunState::alive;
}

void NObj::Update() {
    if (!CoreHelper::CoreVars().gameplaymode) _runState.trimToCurLine();
}

bool NObj::PassesSaveFilter() {
    if (GetAbstractState().HasComponent<CNonDestroyable>()) return true;
    return !NameMatches(getName(), CurrentPattern(&SysVars::noSaveRange));
}

bool NObj::PassesRenderFilter() {
    return PassesSaveFilter() && !NameMatches(getName(), CurrentPattern(&SysVars::noSaveScreenshotRange));
}

pugi::xml_node NObj::SaveObjToData(pugi::xml_node& obj_node) { return obj_node.append_child("obj_properties"); }

NState_Abstract& NObj::GetAbstractState(const NStateGetMethod&) {
    // Held by the process state: objects destroyed at process exit may still ask for it.
    return platform::ProcessState::Get<NState_Abstract>();
}

void NObj::Prefetch(PrefetchStep step) const {
    if (step == PrefetchStep::records) PrefetchBytes(&_runState.peekLatest(), sizeof(NRunState));
}

const tstring& NObj::getName() { return _name.getCurVal(true); }

NRunState& NObj::getRunState() { return _runState.getCurVal(true); }

void NObj::setRunState(const NRunState& state) {
    _runState.trimToCurLine();
    const NRunState old = _runState.getCurVal(false);
    if (is_terminated_state(old)) {
        if (!TDL_CHECK(is_terminated_state(state))) return;
        if (old == NRunState::destroyed_in_gameplay) return;
    }
    _runState.setCurVal(state);
    TreeChanges::Count();
    if (state != NRunState::alive && old == NRunState::alive) Release();
    if (state == NRunState::alive && old != NRunState::not_created) Restore();
}

std::int32_t NObj::getCreatedLineNo() {
    if (!TDL_CHECK(!_runState.empty())) return -1;
    return _runState.getFirstLine();
}

void NObj::reapplyRunState() {
    if (!_runState.trimToCurLine()) return;
    setRunState(_runState.getCurVal(false));
}

bool NObj::isDeadOrDying() {
    if (is_terminated_state(getRunState())) return true;
    NState_Abstract& state = GetAbstractState();
    if (state.HasComponent<CNonDestroyable>() || !state.HasComponent<CTweenCtrl>()) return false;
    return state.GetComponent<CTweenCtrl>().HasKillEntityWhenDoneTween();
}

bool NObj::Destroy() {
    if (_runState._default == NRunState::alive || GetAbstractState().HasComponent<CNonDestroyable>()) {
        LogOrPrint(fmt::format(L"attempting to destroy un-destroyable entity: '{}'. skipping.", getName()),
                   LOG_WARNING);
        return false;
    }
    // Destroyed already (a buried object leaving the tree, say): its subtree went with it and
    // its on-destroy line ran then.
    if (is_terminated_state(getRunState())) return true;
    ReleaseQueuedLines(true);
    NState_Abstract& state = GetAbstractState(NStateGetMethod::PUSH);
    setRunState(CoreHelper::CoreVars().gameplaymode ? NRunState::destroyed_in_gameplay : NRunState::destroyed);
    CNode& node = state.GetComponent<CNode>();
    node.SetParent(nullptr);
    // A child's on-destroy line runs at once outside play mode and may change this list.
    bool all = true;
    if (const auto children = node.ChildrenSnapshot()) {
        for (const auto& child : *children) all = child->Destroy() && all;
    }
    if (!node._on_destroy.empty()) {
        ScriptSide::Installed().DispatchLineOnBaseParser(getName(), node._on_destroy, node._on_destroy_macros_seen,
                                                         nullptr);
    }
    return all;
}

bool NObj::EndItself() {
    ReleaseQueuedLines(false);
    return Destroy();
}

void NObj::ReleaseQueuedLines(bool removed) {
    if (!_lineOwner) return;
    _lineOwner->object = nullptr;
    _lineOwner->removed = removed;
    _lineOwner.reset();
}

std::function<bool()> NObj::QueuedLineCheck(bool endsObject) {
    if (!_lineOwner) _lineOwner = std::make_shared<QueuedLineOwner>(QueuedLineOwner{this, false});
    return [owner = _lineOwner, endsObject] {
        if (owner->removed) return false;
        if (endsObject && owner->object) owner->object->EndItself();
        return true;
    };
}

template <class Phase>
void NObj::WalkDFS(Phase phase) {
    reapplyRunState();
    // The history is trimmed to the line already: read the state without trimming again.
    if (_runState.getCurVal(false) != NRunState::alive) return;
    phase(*this);
    // The children as they stand now: a phase step below may add or remove children of
    // this object, which this walk does not see.
    const auto children = GetAbstractState().GetComponent<CNode>().ChildrenSnapshot();
    if (!children) return;
    const auto walkChildren = [&] {
        for (std::size_t place = 0; place < children->size(); ++place) {
            PrefetchObjectsAhead(*children, place);
            (*children)[place]->WalkDFS(phase);
        }
    };
    if constexpr (std::is_same_v<Phase, FixedStep>) {
        if (IdleChildLists::Holds(*children)) return;
        const IdleChildLists walk = IdleChildLists::Before(*children);
        walkChildren();
        walk.After();
    } else {
        walkChildren();
    }
}

void NObj::UpdateDFS() {
    WalkDFS([](NObj& obj) { obj.Update(); });
}

void NObj::Update_FirstDFS() {
    WalkDFS([](NObj& obj) { obj.Update_First(); });
}

void NObj::Update_FixedDFS() { WalkDFS(FixedStep{}); }

void NObj::Update_LastDFS() {
    WalkDFS([](NObj& obj) { obj.Update_Last(); });
}

void NObj::RenderIfAlive() {
    if (getRunState() == NRunState::alive) Render();
}

}  // namespace tdl
