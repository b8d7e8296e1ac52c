#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Debug/DebuggerOutput.h"
#include "Platform/Debug/MessageBox.h"
#include "Platform/Debug/OutputChannel.h"

namespace tdl::test {

// Captures, while alive, what the engine sends to the debugger output, to message boxes and
// (on the creating thread) to the platform's debug, warning and error channels.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything written to the debugger output, joined.
    std::wstring DebuggerText() const;
    std::vector<std::wstring> DebuggerEntries() const;
    std::vector<std::pair<platform::MessageBoxKind, std::string>> MessageBoxes() const;
    // The title of each message box, in the order of MessageBoxes(); empty when none was given.
    std::vector<std::string> MessageBoxTitles() const;
    // The debugger-output entries from index `read` on, without their line end, and the
    // failed-check texts from message box `read` on; `read` moves past what was returned.
    std::vector<std::wstring> DebuggerLinesFrom(std::size_t& read) const;
    std::vector<std::string> FailedChecksFrom(std::size_t& read) const;
    // Whether a failed check of `condition` in `function` went to the debugger output or a
    // message box.
    bool ReportedCheck(const std::wstring& condition, const std::wstring& function) const;
    std::string DebugChannel() const { return _debug.str(); }
    std::string WarningChannel() const { return _warning.str(); }
    std::string ErrorChannel() const { return _error.str(); }

private:
    mutable std::mutex _mutex;
    std::vector<std::wstring> _debuggerEntries;
    std::vector<std::pair<platform::MessageBoxKind, std::string>> _messageBoxes;
    std::vector<std::string> _messageBoxTitles;
    std::ostringstream _debug;
    std::ostringstream _warning;
    std::ostringstream _error;
    platform::DebuggerOutputSink _previousDebugger;
    platform::MessageBoxSink _previousMessageBox;
    platform::OutputRedirect _debugRedirect{platform::OutputChannel::Debug, _debug};
    platform::OutputRedirect _warningRedirect{platform::OutputChannel::Warning, _warning};
    platform::OutputRedirect _errorRedirect{platform::OutputChannel::Error, _error};
};

}  // namespace tdl::test
