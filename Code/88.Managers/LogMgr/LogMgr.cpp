#include "88.Managers/LogMgr/LogMgr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/LogMgr/LineRun.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/LogSink.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Debug/DebuggerOutput.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Memory/ProcessState.h"
#include "Platform/Time/LocalTime.h"

namespace tdl {

namespace {

// Library output (the platform's debug, warning and error channels) is captured into the
// log while a log manager lives; these hold the redirections. Held by the process state:
// a log manager still held at process exit ends them from its destructor, after the
// other statics may be gone.
struct LibraryRedirects {
    std::unique_ptr<platform::OutputRedirect> debug;
    std::unique_ptr<platform::OutputRedirect> warning;
    std::unique_ptr<platform::OutputRedirect> error;
};

LibraryRedirects& libraryRedirects() { return platform::ProcessState::Get<LibraryRedirects>(); }

// Set on the writer thread, so that a failed check raised while writing never waits for
// its own entry.
thread_local bool t_onLogWriter = false;

const wchar_t* const kSupportLine =
    L"If this keeps happening, send this message and debug.txt to the game's developer.";

// debug.txt keeps the CR LF line ends of the engine's original text-mode file.
std::string ToFileText(const tstring& text) {
    std::string utf8 = NHelper::wideToUtf8(text);
    std::string out;
    out.reserve(utf8.size() + 8);
    for (char c : utf8) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The parser stack for a report to the user, while parsers exist. The parsers live on the
// core thread, so no other thread reads them once the core has recorded its thread; before
// that, no other thread runs them.
tstring ParserStackInfo() {
    const bool coreThreadRecorded = CoreHelper::CoreVars().core_thread_id != std::thread::id();
    if (coreThreadRecorded && !CoreHelper::IsCoreThread()) return {};
    ScriptSide* side = ScriptSide::InstalledOrNull();
    return side ? side->ParserStackInfo() : tstring();
}

std::string TakeStream(std::stringstream& stream) {
    std::string text = stream.str();
    stream.str(std::string());
    stream.clear();
    return text;
}

const wchar_t* const kLogFileName = L"debug.txt";

// The longest entry written whole. A script can log a text of millions of characters; the
// writer would spend long on it while the entries after it wait, and the log's copies would
// grow by its size each time.
constexpr std::size_t kMaxEntryCharacters = std::size_t{1} << 16;

// The text as one entry: past kMaxEntryCharacters cut, with how much was left out, and
// ended with a line feed.
tstring EntryText(const tstring& text) {
    tstring entry = text.size() <= kMaxEntryCharacters
                        ? text
                        : fmt::format(L"{}... ({} of {} characters left out)",
                                      std::wstring_view(text).substr(0, kMaxEntryCharacters),
                                      text.size() - kMaxEntryCharacters, text.size());
    if (entry.back() != L'\n') entry += L'\n';
    return entry;
}

// The fingerprint of a text EntryText cuts short, which tells it from another of the same
// start (WriteDebuggerOutput); 0 for a text written whole.
std::uint64_t WholeTextOf(const tstring& text) {
    if (text.size() <= kMaxEntryCharacters) return 0;
    const std::uint64_t hash = std::hash<tstring>{}(text);
    return hash != 0 ? hash : 1;
}

platform::DebuggerOutputLevel DebuggerLevelOf(int kind) {
    switch (kind) {
        case LOG_WARNING: return platform::DebuggerOutputLevel::warning;
        case LOG_ERROR: return platform::DebuggerOutputLevel::error;
        default: return platform::DebuggerOutputLevel::info;
    }
}

tstring DefaultLogPath() {
    if (!CStreamLoadMgr::Exists()) return kLogFileName;
    return CStreamLoadMgr::GetInstance().GetWriteDirectory() + kLogFileName;
}

// The log behind LogOrPrint and the failed checks. It asks for the manager at every call,
// so it outlives any one manager and declines while none exists.
class ManagerSink final : public LogSink {
public:
    bool Log(const tstring& text, int kind) override { return LogTo(text, kind); }
    bool Log(const std::string& utf8Text, int kind) override { return LogTo(utf8Text, kind); }
    bool ReportFailedCheck(const std::string& report) override {
        if (!CLogMgr::Exists()) return false;
        CLogMgr::GetInstance().ReportFailedCheck(NHelper::utf8ToWide(report));
        return true;
    }

private:
    template <class Text>
    static bool LogTo(const Text& text, int kind) {
        if (!CLogMgr::Exists()) return false;
        CLogMgr::GetInstance().Log(text, kind, false);
        return true;
    }
};

// Never destroyed: managers deleted at process exit still log through it.
void InstallManagerSink() {
    static auto* sink = new ManagerSink();
    LogSink::Install(sink);
}

}  // namespace

CLogMgr::CLogMgr(CStreamLoadMgr& loader) : CLogMgr() { Init(loader.GetWriteDirectory() + kLogFileName); }

CLogMgr::CLogMgr(const tstring& path) : CLogMgr() { Init(path.empty() ? DefaultLogPath() : path); }

CLogMgr::CLogMgr() { InstallManagerSink(); }

void CLogMgr::Init(const tstring& path) {
    pugi::xml_document config;
    if (!NHelperXML::LoadConfigFile(config)) return;
    const pugi::xml_node settings = config.child("Vantrelle").child("Settings");
    const bool disableDebugLog = NHelperXML::getOrAddAttribute(settings, L"disableDebugLog").first.as_bool(false);
    const bool logDuringSkip = NHelperXML::getOrAddAttribute(settings, L"logDuringSkip").first.as_bool(false);
    NHelperXML::SaveConfigFile(config);

    _fileEnabled = !disableDebugLog;
    _logDuringSkip = logDuringSkip;
    if (_fileEnabled) {
        // Binary: the entries carry their own CR LF line ends.
        _logFile.open(NHelper::wideToUtf8(path), std::ios::out | std::ios::binary | std::ios::trunc);
        if (!_logFile.is_open()) {
            platform::OutputLine(platform::OutputChannel::Debug)
                << "Cannot write debug file. filepath:" << NHelper::wideToUtf8(path);
            _fileEnabled = false;
        }
    }
    _active = true;

    const std::string now = platform::FormatLocalTimeNow("%d-%m-%Y %H:%M:%S");
    Log(fmt::format(L"log created (d-m-y): {}", NHelper::utf8ToWide(now)), LOG_INFO, false);
    Log(fmt::format(L"filepath: {} \n\n", path), LOG_INFO, false);
    RedirectLibraryOutput();
    Log(fmt::format(L"Core Version: {}", NHelper::utf8ToWide(CoreHelper::CoreVersion())), LOG_INFO, false);
    Log(fmt::format(L"Engine Usage: {}", static_cast<int>(CoreHelper::CoreVars().runMode)), LOG_INFO, false);
}

CLogMgr::~CLogMgr() {
    EndFrame();
    Log(L"destroying CLogMgr", LOG_INFO, false);
    _writer.Stop();
    _logFile.close();
    _active = false;
    RestoreLibraryOutput();
}

void CLogMgr::RedirectLibraryOutput() {
    using platform::OutputChannel;
    using platform::OutputRedirect;
    RestoreLibraryOutput();
    auto& redirects = libraryRedirects();
    _libraryOutputThread = std::this_thread::get_id();
    redirects.debug = std::make_unique<OutputRedirect>(OutputChannel::Debug, _debugCapture);
    redirects.warning = std::make_unique<OutputRedirect>(OutputChannel::Warning, _debugCapture);
    redirects.error = std::make_unique<OutputRedirect>(OutputChannel::Error, _errorCapture);
}

void CLogMgr::RestoreLibraryOutput() {
    auto& redirects = libraryRedirects();
    redirects.error.reset();
    redirects.warning.reset();
    redirects.debug.reset();
}

LogEntryFilter CLogMgr::CurrentFilter() {
    if (!CoreHelper::IsCoreThread()) {
        return LogEntryFilter{_publishedRunMode, _publishedGameplay, _publishedSkipping};
    }
    const auto& vars = CoreHelper::CoreVars();
    const bool skipping =
        CoreHelper::SysVars_Exists() && CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip;
    LogEntryFilter filter{vars.runMode, vars.gameplaymode, skipping};
    _publishedRunMode = filter.runMode;
    _publishedGameplay = filter.gameplaymode;
    _publishedSkipping = filter.skippingText;
    return filter;
}

void CLogMgr::Log(const std::string& utf8Text, int kind, bool wait) {
    Log(NHelper::utf8ToWideEscaped(utf8Text), kind, wait);
}

void CLogMgr::Log(const tstring& text, int kind, bool wait) {
    if (text.empty()) return;
    // A command's fault is one report, however often the command's steps meet it.
    LineRun* run = kind == LOG_WARNING || kind == LOG_ERROR ? LineRun::Current() : nullptr;
    if (run && !run->FirstReport(text)) return;
    tstring entry = EntryText(text);
    if (kind == LOG_WARNING) entry = L"(warning) " + entry;
    const bool errorBlock = kind == LOG_ERROR && (!run || run->TakeErrorBlock());
    Enqueue(std::move(entry), WholeTextOf(text), kind, wait, wait, errorBlock);
}

void CLogMgr::Enqueue(tstring text, std::uint64_t wholeText, int kind, bool wait, bool flushBacklog, bool errorBlock) {
    const LogEntryFilter filter = CurrentFilter();
    if (errorBlock) QueueErrorMessage(text, filter);
    if (!_active) return;
    if (flushBacklog) _writer.Clear();

    std::string debugCapture;
    std::string errorCapture;
    if (std::this_thread::get_id() == _libraryOutputThread) {
        debugCapture = TakeStream(_debugCapture);
        errorCapture = TakeStream(_errorCapture);
    }
    LogFrames::Entry entry = [this, kind, text = _frames.Stamped(text), wholeText,
                              debugCapture = std::move(debugCapture),
                              errorCapture = std::move(errorCapture)](const LogEntryFilter& writtenAs) {
        RunEntry(kind, text, wholeText, debugCapture, errorCapture, writtenAs);
    };
    // An entry someone waits for is written at once: holding it would hold its caller.
    if (!wait && _frames.Hold(entry)) return;
    auto done = _writer.Push([entry = std::move(entry), filter] { entry(filter); });
    if (wait && done.valid() && !t_onLogWriter) done.wait();
}

void CLogMgr::EndFrame() {
    std::vector<LogFrames::Entry> held = _frames.End();
    if (held.empty()) return;
    // Another thread's entry came at a moment of the frame that its speed chose; the frame's
    // end is the same moment in every run.
    const LogEntryFilter frameEnd = CurrentFilter();
    for (LogFrames::Entry& entry : held) _writer.Push([entry = std::move(entry), frameEnd] { entry(frameEnd); });
}

void CLogMgr::RunEntry(int kind, const tstring& text, std::uint64_t wholeText, const std::string& debugCapture,
                       const std::string& errorCapture, const LogEntryFilter& filter) {
    t_onLogWriter = true;
    WriteExternText(debugCapture, LOG_INFO, filter);
    WriteExternText(errorCapture, LOG_ERROR, filter);
    WriteEntry(kind, text, wholeText, filter);
}

void CLogMgr::WriteExternText(const std::string& capture, int kind, const LogEntryFilter& filter) {
    if (capture.empty()) return;
    // A library prints bytes as it has them: a file name that is not UTF-8 is shown escaped,
    // not replaced by one failed conversion that would be captured in its turn.
    WriteEntry(kind, NHelper::utf8ToWideEscaped("\n<<extern>>\n" + capture + "\n"), 0, filter);
}

void CLogMgr::WriteEntry(int kind, const tstring& text, std::uint64_t wholeText, const LogEntryFilter& filter) {
    platform::WriteDebuggerOutput(text, DebuggerLevelOf(kind), wholeText);
    if (!_active) return;
    if (filter.runMode == RunMode::no_managers || kind == LOG_DEBUGGER) return;
    if (!_logDuringSkip && filter.gameplaymode && filter.skippingText && kind != LOG_ERROR) return;
    if (_logFile.good()) {
        const std::string bytes = ToFileText(text);
        _logFile.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        _logFile.flush();
    }
    if (filter.runMode == RunMode::application) return;
    std::lock_guard lock(_messageMutex);
    _logText += text;
}

void CLogMgr::ReportFailedCheck(const tstring& text) {
    if (const CoreState* core = CoreState::Current()) {
        tstring shown = text;
        if (const tstring stack = ParserStackInfo(); !stack.empty()) shown += L"\n" + stack;
        if (HostApp* app = core->App()) app->ShowCheckMessageBox(NHelper::wideToUtf8(shown));
    }
    // Unlike Log(.., true), the entries queued before the report are written, not dropped:
    // they are what led up to it.
    if (text.empty()) return;
    Enqueue(EntryText(text), WholeTextOf(text), LOG_INFO, true, false, false);
}

void CLogMgr::Flush() {
    if (t_onLogWriter) return;
    auto done = _writer.Push([] {});
    if (done.valid()) done.wait();
}

void CLogMgr::ClearRemainingLogs() {
    _writer.Clear();
    Log(L"ClearRemainingLogs", LOG_INFO, false);
}

void CLogMgr::QueueErrorMessage(const tstring& text, const LogEntryFilter& filter) {
    if (filter.runMode == RunMode::before_init) return;
    std::lock_guard lock(_messageMutex);
    _errorMessages.push_back(text);
    if (CoreHelper::IsCoreThread()) ShowQueuedErrorMessages();
}

void CLogMgr::ShowQueuedErrorMessages() {
    while (!_errorMessages.empty()) {
        tstring message = L"[Tandrel] \n" + _errorMessages.front() + L"\n\n";
        _errorMessages.pop_front();
        ShowErrorMessage(message);
    }
    const std::string extern_text = _errorCapture.str();
    if (!extern_text.empty()) ShowErrorMessage(NHelper::utf8ToWideEscaped("\n<<extern>>\n" + extern_text + "\n"));
}

void CLogMgr::ShowErrorMessage(const tstring& message) {
    if (!CoreHelper::CoreVars().gameplaymode || message.empty()) return;
    tstring text = message;
    text += ParserStackInfo();
    text += kSupportLine;
    if (const CoreState* core = CoreState::Current()) {
        if (HostApp* app = core->App()) app->ShowErrorMessageBox(NHelper::wideToUtf8(text));
    }
}

void CLogMgr::Update() {
    if (!TDL_CHECK(CoreHelper::CoreVars().core_thread_id == std::this_thread::get_id())) return;
    std::lock_guard lock(_messageMutex);
    if (!_errorMessages.empty()) ShowQueuedErrorMessages();
}

tstring CLogMgr::GetLogText(bool take) {
    std::lock_guard lock(_messageMutex);
    if (!take) return _logText;
    tstring text = std::move(_logText);
    _logText.clear();
    return text;
}

}  // namespace tdl
