#pragma once

#include <string>

#include "90.Utility/Check/FailedCheck.h"

// A failed check whose reported text is given rather than taken from the tested
// expression: for checks on a value computed once (a save that must not run twice) or
// reported in the words of the original site. Yields `ok`.
#define TDL_CHECK_AS(ok, conditionText) ::tdl::CheckAs((ok), (conditionText), __FILE__, __LINE__, __func__)
#define TDL_CHECK_AS_IN(ok, conditionText, functionName) \
    ::tdl::CheckAs((ok), (conditionText), __FILE__, __LINE__, (functionName))

namespace tdl {

inline bool CheckAs(bool ok, const char* condition, const char* file, int line, const char* function,
                    const std::string& info = std::string()) {
    if (!ok) {
        ReportFailedCheck(condition, file, line, function, info);
        platform::BreakIfDebuggerAttached();
    }
    return ok;
}

}  // namespace tdl
