#include "88.Managers/ObjMgr/ObjMgr.h"

#include <mutex>
#include <optional>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/Root/NRoot.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/Parser/ObjectWaitQueries.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// The location lock: only ever tried, never waited for, so a nested attempt from the
// holding thread fails like any other. Held by the process state: a manager deleted at
// exit may still take it.
struct LocationLock {
    std::mutex mutex;
    tstring holder;
};

LocationLock& TheLock() { return platform::ProcessState::Get<LocationLock>(); }

// Owns the lock for one operation; the holder text goes before the unlock.
class LocationGuard {
public:
    LocationGuard() = default;
    LocationGuard(const LocationGuard&) = delete;
    LocationGuard& operator=(const LocationGuard&) = delete;
    ~LocationGuard() {
        TheLock().holder.clear();
        TheLock().mutex.unlock();
    }
};

// The lock for `location`, or nothing (logged) while another operation holds it.
std::optional<LocationGuard> LockLocation(const tstring& location) {
    LocationLock& lock = TheLock();
    if (!lock.mutex.try_lock()) {
        LogOrPrint(fmt::format(L"Could not acquire lock for location: '{}'. possbly already locked at : '{}'", location,
                               lock.holder),
                   LOG_ERROR);
        return std::nullopt;
    }
    lock.holder = location;
    return std::optional<LocationGuard>(std::in_place);
}

// Every phase walks the root's tree and the camera; only the update phase goes on to the
// backlog, the cursor and the last system slot.
template <class Walk>
void WalkTree(const wchar_t* location, Walk walk, bool withSystemEntities) {
    const auto guard = LockLocation(location);
    if (!guard) return;
    if (NRoot* root = CurrentRoot()) walk(*root);
    if (NObj* camera = CurrentCamera()) walk(*camera);
    if (!withSystemEntities) return;
    if (NObj* backlog = CurrentBacklog()) walk(*backlog);
    if (NObj* cursor = CurrentCursor()) walk(*cursor);
    if (NObj* system = CurrentSystemEntity()) walk(*system);
}

// A destroyed object leaves the tree in play mode, except the backlog's own objects.
bool IsBuried(NObj& obj) {
    if (obj.getRunState() == NRunState::alive) return false;
    if (obj.getName().starts_with(L"~vn_backlog_")) return false;
    if (obj.getRunState() == NRunState::destroyed_in_gameplay && obj.getNType() != NType::particle) {
        LogOrPrint(fmt::format(L"burying: {} (type: {})", obj.getName(), ntype2str(obj.getNType())), LOG_INFO);
    }
    return true;
}

// Children before their parent; answers whether anything was removed.
bool RemoveDeadBelow(NObj& obj) {
    CNode& node = obj.GetAbstractState().GetComponent<CNode>();
    bool removed = false;
    if (const auto children = node.ChildrenSnapshot()) {
        for (const auto& child : *children) removed = RemoveDeadBelow(*child) || removed;
    }
    removed = node.RemoveChildrenIf([](const std::shared_ptr<NObj>& child) {
        return child->getRunState() == NRunState::not_created;
    }) || removed;
    if (CoreHelper::IsGameplayMode()) {
        removed = node.RemoveChildrenIf([](const std::shared_ptr<NObj>& child) { return IsBuried(*child); }) || removed;
    }
    return removed;
}

// The system settings' automatic mask, applied to a new object whose state has a mask
// component; false (logged) when applying it failed.
bool ApplyAutomaticMask(NObj& obj, const tstring& name) {
    if (!CoreHelper::SysVars_Exists()) return true;
    const SysVars::AutoApplyMask& setting = CoreHelper::SysVars().autoApplyMask.getCurVal(true);
    if (!setting.use) return true;
    const ObjSearchResult found = searchObjWithName(setting.mask_name, {NType::mask}, true);
    if (!found.is_valid_search || !found.foundEntity) return true;
    NState_Abstract& state = obj.GetAbstractState(NStateGetMethod::PUSH);
    if (!state.HasComponent<CMask>()) return true;
    const std::int32_t type = setting.mask_inverse ? CMask::kShowWhereTransparent : CMask::kShowWhereOpaque;
    if (state.GetComponent<CMask>().ApplyMask(found.foundEntity, type)) return true;
    LogOrPrint(fmt::format(L"ApplyMask failed for obj: '{}'", name), LOG_ERROR);
    return false;
}

// Whether the tree takes the object under its name (one other than `replaced` bearing it
// refuses it), after the automatic mask; false, logged, when refused.
bool Admits(NObj& add_entity, const NObj* replaced) {
    const tstring name = add_entity.getName();
    if (!TDL_CHECK(!name.empty())) return false;
    if (!isValidObjNameFormat(name)) {
        LogOrPrint(fmt::format(L"(AddToEntities) name:{} is not a valid object name", name), LOG_ERROR);
        return false;
    }
    if (const auto existing = getObjWithName(name); existing && existing.get() != replaced) {
        LogOrPrint(
            fmt::format(L"(AddToEntities) name:{} already exists at line:{}", name, existing->getCreatedLineNo()),
            LOG_ERROR);
        return false;
    }
    return ApplyAutomaticMask(add_entity, name);
}

// The parser's object waits, answered from the objects of the manager that installs them.
// It holds nothing, so the process state keeps the one instance.
class ManagerWaitQueries final : public ObjectWaitQueries {
public:
    bool TweensFinished(const std::unordered_set<tstring>& names) override { return checkTweensFinished(names); }
    bool ObjectExists(const tstring& name) override { return getObjWithName(name) != nullptr; }
    bool AnimationHoldsWait(const tstring& name) override {
        const auto obj = getObjWithName(name);
        if (!obj) return false;
        NState_Abstract& state = obj->GetAbstractState();
        return state.HasComponent<CSpriteAnimationCtrl>() &&
               state.GetComponent<CSpriteAnimationCtrl>().HoldsFinishWait();
    }
};

}  // namespace

CObjMgr::CObjMgr() { ObjectWaitQueries::Install(&platform::ProcessState::Get<ManagerWaitQueries>()); }

CObjMgr::~CObjMgr() { ObjectWaitQueries::Install(nullptr); }

bool CObjMgr::AddToEntities(const std::shared_ptr<NObj>& add_entity, const std::shared_ptr<NObj>& replaced) {
    if (!TDL_CHECK_AS(add_entity != nullptr, "add_entity")) return false;
    const tstring location = fmt::format(L"CObjMgr::AddToEntities. obj name: {}", add_entity->getName());
    {
        const auto guard = LockLocation(location);
        if (!guard || !Admits(*add_entity, replaced.get())) return false;
    }
    // The object it replaces goes only now that the new one is sure to be taken; its
    // on-destroy line runs outside the lock.
    if (replaced) replaced->Destroy();
    const auto guard = LockLocation(location);
    if (!guard) return false;
    add_entity->UpdateDFS();
    NRoot* root = CurrentRoot();
    const bool attached =
        root && root->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().AddChild(add_entity);
    return TDL_CHECK_AS(attached,
                        "root->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>(). AddChild(add_entity)");
}

void CObjMgr::Update_First() {
    WalkTree(
        L"CObjMgr::Update_First", [](NObj& obj) { obj.Update_FirstDFS(); }, false);
}

void CObjMgr::Update() {
    if (!CoreHelper::CoreVars().gameplaymode) _nameCounters.clear();
    WalkTree(
        L"CObjMgr::Update", [](NObj& obj) { obj.UpdateDFS(); }, true);
}

void CObjMgr::Update_Fixed() {
    WalkTree(
        L"CObjMgr::Update_Fixed", [](NObj& obj) { obj.Update_FixedDFS(); }, false);
}

void CObjMgr::Update_Last() {
    WalkTree(
        L"CObjMgr::Update_Last", [](NObj& obj) { obj.Update_LastDFS(); }, false);
}

bool CObjMgr::RemoveDead() {
    const auto guard = LockLocation(L"CObjMgr::RemoveDead");
    if (!guard) return false;
    NRoot* root = CurrentRoot();
    return root && RemoveDeadBelow(*root);
}

void CObjMgr::RemoveEntities() {
    const auto guard = LockLocation(L"CObjMgr::RemoveEntities");
    if (!guard) return;
    if (NRoot* root = CurrentRoot())
        root->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().RemoveAllChildren();
    LogOrPrint(L"[RemoveEntities] COMPLETE", LOG_INFO);
}

void CObjMgr::RemoveEntitiesFromLine(std::int32_t line) {
    if (!TDL_CHECK(CoreHelper::CoreVars().engineState == EngineState::normal)) return;
    Parser* main = CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()
                       ? CParserMgr::GetInstance().MainParser()
                       : nullptr;
    std::optional<std::int32_t> kept;
    if (main) {
        kept = main->run_info.readlineno;
        main->run_info.readlineno = line - 1;
    }
    Update();
    if (main) main->run_info.readlineno = *kept;
    LogOrPrint(fmt::format(L"(Core::RemoveEntitiesFromLine) complete. line: {}", line), LOG_INFO);
}

bool CObjMgr::IsUnlocked() const {
    LocationLock& lock = TheLock();
    if (!lock.mutex.try_lock()) return false;
    lock.mutex.unlock();
    return true;
}

}  // namespace tdl
