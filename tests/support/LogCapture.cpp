#include "support/LogCapture.h"

namespace tdl::test {

LogCapture::LogCapture() {
    _previousDebugger = platform::SetDebuggerOutputSink([this](std::wstring_view text) {
        std::lock_guard lock(_mutex);
        _debuggerEntries.emplace_back(text);
    });
    _previousMessageBox = platform::SetMessageBoxSink([this](platform::MessageBoxKind kind, std::string_view text) {
        std::lock_guard lock(_mutex);
        _messageBoxes.emplace_back(kind, std::string(text));
    });
}

LogCapture::~LogCapture() {
    platform::SetMessageBoxSink(std::move(_previousMessageBox));
    platform::SetDebuggerOutputSink(std::move(_previousDebugger));
}

std::wstring LogCapture::DebuggerText() const {
    std::lock_guard lock(_mutex);
    std::wstring all;
    for (const auto& entry : _debuggerEntries) all += entry;
    return all;
}

std::vector<std::wstring> LogCapture::DebuggerEntries() const {
    std::lock_guard lock(_mutex);
    return _debuggerEntries;
}

std::vector<std::pair<platform::MessageBoxKind, std::string>> LogCapture::MessageBoxes() const {
    std::lock_guard lock(_mutex);
    return _messageBoxes;
}

}  // namespace tdl::test
