#include <pugixml.hpp>

#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "90.Utility/Foundation/WideFormat.h"

#include "00.Core/VNState/SysVars.h"
#include "88.Managers/VarParserMgr/Token.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// Whether a global variable may be added under `name`: one already there is logged and
// keeps its value.
bool IsFreeForGlobalVar(const SysVars::UserVars& vars, const tstring& name) {
    if (!vars.contains(name)) return true;
    LogOrPrint(fmt::format(L"attempting to load global var: '{}' that is already loaded", name), LOG_ERROR);
    return false;
}

}  // namespace

bool SysVars::LoadGlobalVars(const pugi::xml_document& globalDoc) {
    const pugi::xml_node globalVars = globalDoc.child("GlobalVars");
    // Into the newest entry (or the default), so the variables outlive every trim.
    UserVars& vars = userVars.getCurVal(true);
    // The names of those added, whose places stay while the table grows: memory running out
    // part-way (a file of many megabytes of text) takes them out again, and the table is as
    // it was.
    std::vector<const tstring*> added;
    try {
        added.reserve(static_cast<std::size_t>(std::distance(globalVars.begin(), globalVars.end())));
        for (const pugi::xml_node child : globalVars.children()) {
            const tstring name = NHelperXML::readTextAttribute(child, "name");
            if (!IsFreeForGlobalVar(vars, name)) continue;
            VNVar var = VNVar::CreateFromData(child);
            // An element that cannot be read gives an undefined value, which is no value.
            if (!var.value || var.value->type == Calc::TokenType::UNDEFINED) {
                ReportFailedCheck("var.value", __FILE__, __LINE__, __func__, std::string());
                return false;
            }
            added.push_back(&vars.emplace(name, std::move(var)).first->first);
        }
    } catch (const std::bad_alloc&) {
        for (const tstring* name : added) vars.erase(vars.find(*name));
        throw;
    }
    return true;
}

bool SysVars::LoadGlobalVars(const VNVarList& recorded) {
    UserVars& vars = userVars.getCurVal(true);
    for (const auto& [name, var] : recorded) {
        if (IsFreeForGlobalVar(vars, name)) vars[name] = var;
    }
    return true;
}

}  // namespace tdl
