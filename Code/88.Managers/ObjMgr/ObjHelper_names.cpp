/*
 * Decides whether an object may take a name, and makes up free names. Both generators collect
 * names in use into a set and count upwards to the first number whose name is not in it; one
 * starts at 0 on each call, the other resumes from a counter the object manager keeps per prefix.
 * Neither puts its result through the format check.
 */
#include <climits>
#include <string>
#include <unordered_set>

#include "80.Obj/00/NObj.h"
#include "80.Obj/Root/NRoot.h"
#include "81.Components/Node/CNode.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

void CollectLiveNames(NObj& obj, std::unordered_set<tstring>& names) {
    if (obj.getRunState() != NRunState::alive) return;
    names.insert(obj.getName());
    const auto children = obj.GetAbstractState().GetComponent<CNode>().ChildrenSnapshot();
    if (!children) return;
    for (const auto& child : *children) CollectLiveNames(*child, names);
}

}  // namespace

bool isValidObjNameFormat(const tstring& name) {
    if (name.empty()) return false;
    if (GetNTypeFromString(name) != NType::undefined) {
        LogOrPrint(fmt::format(L"(isValidObjNameFormat) name:{} overlaps with type name", name), LOG_ERROR);
        return false;
    }
    // Only the first character is tested for being a number: "2cg" is refused, "cg2" is not. These
    // refusals are not logged here.
    if (NHelper::checkStringIsNumber(name.substr(0, 1)) || NHelper::checkStringIsBool(name)) return false;
    if (name.find_first_of(L"./") != tstring::npos) return false;
    if (IsUserVariable(name)) {
        LogOrPrint(fmt::format(L"(isValidObjNameFormat) name: '{}', is an already existing user var name.", name),
                   LOG_WARNING);
        return false;
    }
    return true;
}

tstring create_random_obj_name() {
    std::unordered_set<tstring> taken;
    if (NRoot* root = CurrentRoot()) CollectLiveNames(*root, taken);
    // The lowest gap wins: with id0 and id2 live the answer is id1, and it stays so until a live
    // object in the tree bears that name.
    for (std::int32_t n = 0; n < INT_MAX; ++n) {
        tstring name = L"id" + std::to_wstring(n);
        if (!taken.contains(name)) return name;
    }
    LogOrPrint(fmt::format(L"create_random_obj_name. reached end of possible ids: {}", INT_MAX), LOG_ERROR);
    return L"invalid_name";
}

tstring create_random_obj_name_with_prefix(const tstring& prefix) {
    const tstring expanded =
        CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(prefix) : NHelper::removeQuotes(prefix);
    std::unordered_set<tstring> taken;
    for (const auto& obj : getObjsWithNameRegex(expanded + L".*", true)) taken.insert(obj->getName());

    std::int32_t unused = 0;
    // Keyed by the prefix as written, not as expanded; without a manager each call counts from 0.
    std::int32_t& counter = CObjMgr::Exists() ? CObjMgr::GetInstance()._nameCounters[prefix] : unused;
    for (std::int32_t n = counter;;) {
        if (n == INT_MAX) {
            LogOrPrint(L"reached maximum possibilities. cannot create random name", LOG_ERROR);
            return {};
        }
        tstring name = expanded + std::to_wstring(n);
        ++n;
        if (!taken.contains(name)) {
            // n is already one past the name returned: from 3 with box3 taken, box4 is returned
            // and 5 kept.
            counter = n;
            return name;
        }
    }
}

}  // namespace tdl
