/*
 * Builds the text of a failed check and hands it to the first receiver that takes it: the
 * installed log sink, then the box function, then the debugger output. The sink and the box each
 * answer whether they took the text, and false passes it on. The box pointer and the cut position
 * are atomics shared by all callers.
 */
#include "90.Utility/Check/FailedCheck.h"

#include <fmt/core.h>

#include <atomic>

#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Log/LogSink.h"
#include "Platform/Debug/DebuggerOutput.h"

namespace tdl {

namespace {

constexpr const char* kProductName = "Tandrel";

// Where the product name starts in the build's source paths; -1 until first found. All
// source paths of one build share their prefix, so one search serves every report.
std::atomic<long long> g_cutPosition{-1};

std::atomic<FailedCheckBox> g_box{nullptr};

}  // namespace

std::string CutSourcePath(const std::string& path) {
    if (g_cutPosition.load() == -1) {
        const auto found = path.find(kProductName);
        // A miss leaves the position at -1, so the next call searches again.
        if (found == std::string::npos) return path;
        g_cutPosition = static_cast<long long>(found);
    }
    const auto position = static_cast<std::size_t>(g_cutPosition.load());
    // substr throws when the start lies past the end. A path exactly as long as the position
    // passes this test and gives an empty string.
    if (position > path.size()) return path;
    return path.substr(position);
}

std::string FormatFailedCheck(const std::string& condition, const std::string& file, int line,
                              const std::string& function, const std::string& info) {
    std::string text = fmt::format("FAILED CHECK: {} \n\nFILE: {} \nLINE: {} \nFUNCTION:{}", condition,
                                   CutSourcePath(file), line, function);
    if (!info.empty()) text += fmt::format("\nINFO: {}", info);
    text += "\n";
    return text;
}

void ReportFailedCheck(const std::string& condition, const std::string& file, int line, const std::string& function,
                       const std::string& info) {
    const std::string text = FormatFailedCheck(condition, file, line, function, info);
    if (LogSink* sink = LogSink::InstalledOrNull(); sink && sink->ReportFailedCheck(text)) return;
    if (const FailedCheckBox box = g_box.load(); box && box(text)) return;
    platform::WriteDebuggerOutput(NHelper::utf8ToWide(text), platform::DebuggerOutputLevel::error);
}

void ReportFailedCheck(const std::string& condition, const std::string& file, int line, const std::string& function,
                       const tstring& info) {
    // The std::string argument selects the overload above, so wide text takes the same route.
    ReportFailedCheck(condition, file, line, function, NHelper::wideToUtf8(info));
}

// Null removes the box; reports the sink does not take then go to the debugger output.
void SetFailedCheckBox(FailedCheckBox box) { g_box.store(box); }

void DebugBreakIfFalse(bool ok) {
    if (!ok) platform::BreakIfDebuggerAttached();
}

void ReportFailedCheckAndBreak(const char* condition, const char* file, int line, const char* function,
                               std::string_view info) {
    // The report comes before the break, so its text is already out when the debugger stops.
    ReportFailedCheck(condition, file, line, function, std::string(info));
    platform::BreakIfDebuggerAttached();
}

}  // namespace tdl
