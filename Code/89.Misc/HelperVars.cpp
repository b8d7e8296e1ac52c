/*
 * Checks that named user variables all hold one type: both public checks hand their type test to a
 * shared loop, which stops at the first name that fails.
 */
#include "89.Misc/HelperVars.h"

#include <string>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl::NHelper {

namespace {

template <class Accept>
bool checkUserVars(const std::vector<tstring>& names, const char* function, Accept accept) {
    const auto& table = CoreHelper::SysVars().userVars.getCurVal(true);
    for (const auto& name : names) {
        const auto iter = table.find(name);
        // An unknown name answers false without a report, unlike an entry that has no value.
        if (iter == table.end()) return false;
        if (!iter->second.value) {
            // The public check's name is passed in, since __func__ here would name this helper.
            ReportFailedCheck("iter->second.val", __FILE__, __LINE__, function, std::string());
            platform::BreakIfDebuggerAttached();
            return false;
        }
        // The dereference relies on the test for a value above.
        if (!accept(*iter->second.value)) return false;
    }
    return true;
}

}  // namespace

bool CheckVarsAreNumbers(const std::vector<tstring>& names) {
    return checkUserVars(names, "CheckVarsAreNumbers", [](const Calc::Token& t) { return t.IsNumber(); });
}

bool CheckVarsAreStrings(const std::vector<tstring>& names) {
    return checkUserVars(names, "CheckVarsAreStrings",
                         [](const Calc::Token& t) { return t.type == Calc::TokenType::STRING; });
}

}  // namespace tdl::NHelper
