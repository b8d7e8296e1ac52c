#pragma once

#include <string>

#include "90.Utility/tstring.h"
#include "Platform/Debug/Debugger.h"

namespace tdl {

// Reports a broken internal assumption: to the log (and the host's message box while the
// engine core runs), to the host's error box without a log, or to the debugger output
// without either. The caller then takes its own failure path.
void ReportFailedCheck(const std::string& condition, const std::string& file, int line,
                       const std::string& function, const std::string& info);
void ReportFailedCheck(const std::string& condition, const std::string& file, int line,
                       const std::string& function, const tstring& info);

// "FAILED CHECK: {} \n\nFILE: {} \nLINE: {} \nFUNCTION:{}" [+ "\nINFO: {}"] + "\n"
std::string FormatFailedCheck(const std::string& condition, const std::string& file, int line,
                              const std::string& function, const std::string& info);

// The part of a source path from the product folder name on. A path without that name,
// or shorter than the position found before, is shown whole.
std::string CutSourcePath(const std::string& path);

// Stops in an attached debugger when `ok` is false; reports nothing.
void DebugBreakIfFalse(bool ok);

}  // namespace tdl

// The check yields nothing: sites that need the outcome test the condition themselves.
#define TDL_CHECK(condition)                                                                 \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            ::tdl::ReportFailedCheck(#condition, __FILE__, __LINE__, __func__, std::string()); \
            ::tdl::platform::BreakIfDebuggerAttached();                                      \
        }                                                                                    \
    } while (false)

#define TDL_CHECK_INFO(condition, info)                                            \
    do {                                                                           \
        if (!(condition)) {                                                        \
            ::tdl::ReportFailedCheck(#condition, __FILE__, __LINE__, __func__, info); \
            ::tdl::platform::BreakIfDebuggerAttached();                            \
        }                                                                          \
    } while (false)
