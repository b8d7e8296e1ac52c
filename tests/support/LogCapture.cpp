/*
 * Records debugger output and message boxes by installing sinks that append to vectors, and puts
 * the previous sinks back at the end. Sinks and readers share one mutex and the readers return
 * copies, so entries may arrive while a test looks at earlier ones.
 */
#include "support/LogCapture.h"

#include <cstdint>

#include "89.Misc/HelperUtf8.h"

namespace tdl::test {

LogCapture::LogCapture() {
    _previousDebugger =
        platform::SetDebuggerOutputSink([this](std::wstring_view text, platform::DebuggerOutputLevel, std::uint64_t) {
            std::lock_guard lock(_mutex);
            _debuggerEntries.emplace_back(text);
        });
    _previousMessageBox = platform::SetMessageBoxSink(
        [this](platform::MessageBoxKind kind, std::string_view text, std::string_view title) {
            std::lock_guard lock(_mutex);
            _messageBoxes.emplace_back(kind, std::string(text));
            _messageBoxTitles.emplace_back(title);
        });
}

// Runs before the members are destroyed, so the sinks, which hold `this`, are gone before the
// vectors they fill.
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

std::vector<std::string> LogCapture::MessageBoxTitles() const {
    std::lock_guard lock(_mutex);
    return _messageBoxTitles;
}

// Works on one snapshot, so an entry arriving meanwhile waits for the next call. With `read` 2 and
// five entries it returns entries 2 to 4 and sets `read` to 5.
std::vector<std::wstring> LogCapture::DebuggerLinesFrom(std::size_t& read) const {
    const std::vector<std::wstring> all = DebuggerEntries();
    std::vector<std::wstring> fresh;
    for (std::size_t i = read; i < all.size(); ++i) {
        std::wstring entry = all[i];
        if (!entry.empty() && entry.back() == L'\n') entry.pop_back();
        fresh.push_back(std::move(entry));
    }
    read = all.size();
    return fresh;
}

std::vector<std::string> LogCapture::FailedChecksFrom(std::size_t& read) const {
    const auto boxes = MessageBoxes();
    std::vector<std::string> checks;
    for (std::size_t i = read; i < boxes.size(); ++i) {
        if (boxes[i].first == platform::MessageBoxKind::FailedCheck) checks.push_back(boxes[i].second);
    }
    read = boxes.size();
    return checks;
}

// Takes no lock itself: the getters do, and the mutex is not recursive. The " \n" after the
// condition keeps "a" from matching a report of "a && b".
bool LogCapture::ReportedCheck(const std::wstring& condition, const std::wstring& function) const {
    std::wstring text = DebuggerText();
    for (const auto& box : MessageBoxes()) text += NHelper::utf8ToWide(box.second);
    return text.find(L"FAILED CHECK: " + condition + L" \n") != std::wstring::npos &&
           text.find(L"\nFUNCTION:" + function + L"\n") != std::wstring::npos;
}

}  // namespace tdl::test
