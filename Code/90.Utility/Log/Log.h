#pragma once

#include <string>

#include "90.Utility/tstring.h"

namespace tdl {

// The kinds of log entry.
enum LogKind : int {
    LOG_INFO = 0,
    LOG_WARNING = 1,   // written with the prefix "(warning) "
    LOG_ERROR = 2,     // also queued for an error message box
    LOG_DEBUGGER = 3,  // debugger output only
};

// The output used while no log manager exists: debug (0, 3) on the standard output,
// warning and error (1, 2) on the standard error, one line each. Other kinds print nothing.
void PrintToDebugStream(int kind, const std::string& utf8Text);

// For code that may run before the log manager exists or after it is gone: logs through
// the log manager when there is one (without waiting), else prints to the debug stream.
void LogOrPrint(const tstring& text, int kind);
void LogOrPrint(const std::string& utf8Text, int kind);

// Doubles every brace so that a text can be used as a format string.
std::string EscapeFormatBraces(const std::string& text);
tstring EscapeFormatBraces(const tstring& text);

}  // namespace tdl
