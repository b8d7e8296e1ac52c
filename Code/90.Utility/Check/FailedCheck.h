#pragma once

#include <string>
#include <string_view>

#include "90.Utility/tstring.h"
#include "Platform/Debug/Debugger.h"

namespace tdl {

// Reports a broken internal assumption: to the log (and the host's message box while the
// engine core runs), to the host's error box without a log, or to the debugger output
// without either. The caller then takes its own failure path.
void ReportFailedCheck(const std::string& condition, const std::string& file, int line, const std::string& function,
                       const std::string& info);
void ReportFailedCheck(const std::string& condition, const std::string& file, int line, const std::string& function,
                       const tstring& info);

// "FAILED CHECK: {} \n\nFILE: {} \nLINE: {} \nFUNCTION:{}" [+ "\nINFO: {}"] + "\n"
std::string FormatFailedCheck(const std::string& condition, const std::string& file, int line,
                              const std::string& function, const std::string& info);

// The part of a source path from the product folder name on. A path without that name,
// or shorter than the position found before, is shown whole.
std::string CutSourcePath(const std::string& path);

// Stops in an attached debugger when `ok` is false; reports nothing.
void DebugBreakIfFalse(bool ok);

// ReportFailedCheck, then a break into an attached debugger: what a failed CheckAs does.
void ReportFailedCheckAndBreak(const char* condition, const char* file, int line, const char* function,
                               std::string_view info);

// Reports `condition` as a failed check when `ok` is false and breaks into an attached
// debugger; yields `ok`, so the site takes its failure path on the same test.
inline bool CheckAs(bool ok, const char* condition, const char* file, int line, const char* function,
                    std::string_view info = {}) {
    // Out of line, so that a check that passes costs its test alone, on hot paths too.
    if (!ok) [[unlikely]]
        ReportFailedCheckAndBreak(condition, file, line, function, info);
    return ok;
}

// As CheckAs, with an information text that is built only when the check fails.
template <class MakeInfo>
bool CheckWithInfo(bool ok, const char* condition, const char* file, int line, const char* function,
                   const MakeInfo& makeInfo) {
    if (!ok) {
        ReportFailedCheck(condition, file, line, function, makeInfo());
        platform::BreakIfDebuggerAttached();
    }
    return ok;
}

}  // namespace tdl

// The checks yield their outcome: `if (!TDL_CHECK(x)) return;`. The reported text is the
// tested expression as written.
#define TDL_CHECK(condition) ::tdl::CheckAs(static_cast<bool>(condition), #condition, __FILE__, __LINE__, __func__)

#define TDL_CHECK_INFO(condition, info) \
    ::tdl::CheckWithInfo(static_cast<bool>(condition), #condition, __FILE__, __LINE__, __func__, [&] { return (info); })

// A check reported in given words rather than as the tested expression, for the sites
// whose report must keep a fixed text (the expression of an earlier form of the code).
#define TDL_CHECK_AS(ok, conditionText) ::tdl::CheckAs((ok), (conditionText), __FILE__, __LINE__, __func__)
#define TDL_CHECK_AS_IN(ok, conditionText, functionName) \
    ::tdl::CheckAs((ok), (conditionText), __FILE__, __LINE__, (functionName))
