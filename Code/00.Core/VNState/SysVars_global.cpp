#include <pugixml.hpp>
#include "90.Utility/Foundation/WideFormat.h"

#include "00.Core/VNState/SysVars.h"
#include "88.Managers/VarParserMgr/Token.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

bool SysVars::LoadGlobalVars(const pugi::xml_document& globalDoc) {
    const pugi::xml_node globalVars = globalDoc.child("GlobalVars");
    for (const pugi::xml_node child : globalVars.children()) {
        const tstring name = NHelperXML::readTextAttribute(child, "name");
        // Into the newest entry (or the default), so the variables outlive every trim.
        UserVars& vars = userVars.getCurVal(true);
        if (vars.contains(name)) {
            LogOrPrint(fmt::format(L"attempting to load global var: '{}' that is already loaded", name), LOG_ERROR);
            continue;
        }
        VNVar var = VNVar::CreateFromData(child);
        // An element that cannot be read gives an undefined value, which is no value.
        if (!var.value || var.value->type == Calc::TokenType::UNDEFINED) {
            ReportFailedCheck("var.value", __FILE__, __LINE__, __func__, std::string());
            return false;
        }
        vars[name] = var;
    }
    return true;
}

}  // namespace tdl
