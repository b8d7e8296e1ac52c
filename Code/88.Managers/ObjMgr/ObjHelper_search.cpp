#include <functional>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/Root/NRoot.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "81.Components/Node/CNode.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperRegex.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Memory/ProcessState.h"

// The object lookups. They search, in this order: the camera (whatever its run state), for
// the searches that collect every match also the mouse cursor and the last system slot, the
// live part of the scene tree depth first (an object that is not alive hides its whole
// subtree), then the object manager's extra objects.

namespace tdl {

namespace {

using Predicate = std::function<bool(const std::shared_ptr<NObj>&)>;

Entities* CurrentEntities() {
    return CoreState::Current() && CoreHelper::VNStateCount() > 0 ? &CoreHelper::Entities() : nullptr;
}

// Calls `visit` on every live object below (and with) `obj`, parents first, until it
// answers true; answers whether it did.
bool VisitLive(const std::shared_ptr<NObj>& obj, const Predicate& visit) {
    if (obj->getRunState() != NRunState::alive) return false;
    if (visit(obj)) return true;
    const auto children = obj->GetAbstractState().GetComponent<CNode>().ChildrenSnapshot();
    if (!children) return false;
    for (const auto& child : *children) {
        if (VisitLive(child, visit)) return true;
    }
    return false;
}

std::shared_ptr<NObj> getObjIf(const Predicate& predicate) {
    std::shared_ptr<NObj> found;
    if (Entities* entities = CurrentEntities(); entities && entities->pCamera && predicate(entities->pCamera)) {
        return entities->pCamera;
    }
    if (Entities* entities = CurrentEntities(); entities && entities->pRoot) {
        VisitLive(entities->pRoot, [&](const std::shared_ptr<NObj>& obj) {
            if (predicate(obj)) found = obj;
            return found != nullptr;
        });
    }
    if (found || !CObjMgr::Exists()) return found;
    for (const auto& obj : CObjMgr::GetInstance()._extraObjects) {
        if (predicate(obj)) return obj;
    }
    return nullptr;
}

ObjList getObjsIf(const Predicate& predicate) {
    ObjList found;
    const auto collect = [&](const std::shared_ptr<NObj>& obj) {
        if (predicate(obj)) found.push_back(obj);
        return false;
    };
    if (Entities* entities = CurrentEntities()) {
        if (entities->pCamera) collect(entities->pCamera);
        if (entities->pMouseCursor) collect(entities->pMouseCursor);
        if (entities->pSystemEntity) collect(entities->pSystemEntity);
        if (entities->pRoot) VisitLive(entities->pRoot, collect);
    }
    if (CObjMgr::Exists()) {
        for (const auto& obj : CObjMgr::GetInstance()._extraObjects) collect(obj);
    }
    return found;
}

tstring Expand(const tstring& text) {
    return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(text) : NHelper::removeQuotes(text);
}

// Stands for a name that a user variable has taken. Held by the process state.
struct VariablePlaceholderObj {
    std::shared_ptr<NObj> obj = std::make_shared<NObj>(NType::variable, tstring());
};

const std::shared_ptr<NObj>& VariablePlaceholder() { return platform::ProcessState::Get<VariablePlaceholderObj>().obj; }

}  // namespace

bool IsUserVariable(const tstring& name) {
    return CoreHelper::SysVars_Exists() && CoreHelper::SysVars().userVars.getCurVal(true).contains(name);
}

NRoot* CurrentRoot() {
    Entities* entities = CurrentEntities();
    return entities ? entities->pRoot.get() : nullptr;
}

NObj* CurrentCamera() {
    Entities* entities = CurrentEntities();
    return entities ? entities->pCamera.get() : nullptr;
}

NObj* CurrentBacklog() {
    Entities* entities = CurrentEntities();
    return entities ? entities->pBacklog.get() : nullptr;
}

NObj* CurrentCursor() {
    Entities* entities = CurrentEntities();
    return entities ? entities->pMouseCursor.get() : nullptr;
}

NObj* CurrentSystemEntity() {
    Entities* entities = CurrentEntities();
    return entities ? entities->pSystemEntity.get() : nullptr;
}

std::shared_ptr<NObj> getObjWithName(const tstring& name) {
    const tstring bare = NHelper::removeQuotes(name);
    if (bare.empty()) return nullptr;
    if (IsUserVariable(bare)) return VariablePlaceholder();
    return getObjIf([&](const std::shared_ptr<NObj>& obj) { return obj->getName() == bare; });
}

std::shared_ptr<NObj> getObjWithNType(const NType& type) {
    return getObjIf([&](const std::shared_ptr<NObj>& obj) { return obj->getNType() == type; });
}

ObjSearchResult searchObjWithName(const tstring& name, const NTypeSet& search_range, bool log_mismatch) {
    const tstring expanded = Expand(name);
    if (search_range.empty() || expanded.empty()) return {nullptr, false};
    std::shared_ptr<NObj> found = getObjWithName(expanded);
    if (!found) return {nullptr, true};
    if (search_range.contains(found->getNType())) return {std::move(found), true};
    if (!log_mismatch) return {nullptr, false};
    if (found->getNType() == NType::variable) {
        // The name belongs to a variable, not to an object of another kind: a list of
        // object kinds would leave the author looking for an object that is not there.
        LogOrPrint(fmt::format(L"name:'{}' is a variable's name, which no object can take", expanded), LOG_ERROR);
    } else {
        tstring range;
        for (const NType type : search_range) range += (range.empty() ? L"" : L", ") + ntype2str(type);
        LogOrPrint(fmt::format(L"name:'{}' is being used by different ntype! (actual: {}) (search_range: {})", expanded,
                               ntype2str(found->getNType()), range),
                   LOG_ERROR);
    }
    return {nullptr, false};
}

ObjList getObjsWithNType(const NType& type) { return getObjsWithNTypes({type}); }

ObjList getObjsWithNTypes(const NTypeSet& types) {
    const bool all = types.contains(NType::all);
    return getObjsIf([&](const std::shared_ptr<NObj>& obj) {
        return obj->getRunState() == NRunState::alive && !obj->getName().starts_with(L"~vn_backlog_") &&
               (all || types.contains(obj->getNType()));
    });
}

ObjList getObjsWithNameRegex(const tstring& pattern, bool log_regex_error) {
    if (pattern.empty()) return {};
    const tstring expanded = Expand(pattern);
    if (std::optional<ObjList> found =
            keepObjsWithNamesMatching(getObjsIf([](const std::shared_ptr<NObj>&) { return true; }), expanded))
        return std::move(*found);
    if (log_regex_error) LogOrPrint(fmt::format(L"[getObjsWithNameRegex] regex error: {}", expanded), LOG_ERROR);
    return {};
}

ObjList getObjsWithNameRegex(const tstring& pattern, const NTypeSet& types) {
    ObjList found = getObjsWithNameRegex(pattern, false);
    std::erase_if(found, [&](const std::shared_ptr<NObj>& obj) { return !types.contains(obj->getNType()); });
    return found;
}

std::optional<ObjList> keepObjsWithNamesMatching(ObjList objs, const tstring& pattern) {
    const auto compiled = NHelper::compiledRegex(pattern);
    if (!compiled) return std::nullopt;
    // A name the match gave up on makes the whole search fail, as an invalid pattern does.
    bool gaveUp = false;
    std::erase_if(objs, [&](const std::shared_ptr<NObj>& obj) {
        const std::optional<bool> matches = NHelper::regexMatchesWhole(obj->getName(), *compiled);
        gaveUp = gaveUp || !matches;
        return !matches.value_or(false);
    });
    if (gaveUp) return std::nullopt;
    return objs;
}

}  // namespace tdl
