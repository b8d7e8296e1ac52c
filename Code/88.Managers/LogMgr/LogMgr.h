#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "88.Managers/LogMgr/LogEntryFilter.h"
#include "88.Managers/LogMgr/LogFrames.h"
#include "90.Utility/Foundation/ConcurrentQueue.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CStreamLoadMgr;

// The engine's log. Entries are written in the order received, on a writer thread of their
// own ("logmgr"), to debug.txt, to the debugger output and to an in-memory copy; errors are
// also shown as message boxes while the game plays.
class CLogMgr : public CoreUtility::Singleton<CLogMgr> {
public:
    // Writes debug.txt into the loader's write directory.
    explicit CLogMgr(CStreamLoadMgr& loader);
    // Writes the log to `path`; an empty path means debug.txt in the write directory.
    explicit CLogMgr(const tstring& path);
    // Builds the members and the writer queue and nothing else: no file, not active.
    CLogMgr();
    virtual ~CLogMgr();

    // Queues one entry. An empty text is ignored; a text of more than 65,536 characters is
    // cut there and ends with "... ({n} of {total} characters left out)"; a "\n" is added unless
    // the text ends with one; kind 1 gets "(warning) " in front; kind 2 is also queued for a
    // message box. Within the run of a command of a script line (LineRun) a warning or error
    // already logged is not logged again, and only the first error is queued for a message box.
    // `wait` drops the entries still queued and returns once this one is written.
    void Log(const tstring& text, int kind, bool wait);
    // The same for a UTF-8 text. A byte that is not UTF-8 (a library's message quoting what it
    // read) is shown as \xNN, so the rest of the entry still says what happened.
    void Log(const std::string& utf8Text, int kind, bool wait);

    // The log manager's part of a failed-check report: shown in the host's check box while
    // the engine core exists, then logged. Entries queued before it are written first.
    void ReportFailedCheck(const tstring& text);

    // Returns once every entry queued so far is written (at once on the writer thread); what
    // other threads logged in a numbered frame still waits for EndFrame.
    void Flush();

    // A run at a fixed step numbers its frames (from 1) on the thread that runs them: each
    // entry then starts with its frame, and what other threads log waits for EndFrame
    // (LogFrames), so that two runs give the same log.
    void BeginFrame(long frame) { _frames.Begin(frame); }
    // Writes what other threads logged during the frame, once the frame has waited for them.
    void EndFrame();
    // Whether the log is to repeat from run to run: frames are numbered. What depends on
    // where memory lies (Lua's memory figure) is not logged then.
    bool NumbersFrames() const { return _frames.Numbered(); }

    // Drops the entries still waiting, then logs "ClearRemainingLogs".
    void ClearRemainingLogs();

    // Shows the waiting error messages; core thread only.
    void Update();

    // Whether the log goes into its file: the settings were read, allow it, and it opened.
    bool WritesFile() const { return _fileEnabled; }

    void SetActive(bool active) { _active = active; }
    bool IsActive() const { return _active; }

    // The in-memory copy of what was logged; `take` also empties it.
    tstring GetLogText(bool take);

    // Shows one error message to the user.
    virtual void ShowErrorMessage(const tstring& message);

protected:
    // Reads the settings disableDebugLog and logDuringSkip, opens the file and writes the
    // header. Without a settings file the log manager stays inactive.
    void Init(const tstring& path);

    void RedirectLibraryOutput();
    void RestoreLibraryOutput();

    std::deque<tstring> _errorMessages;
    std::atomic<bool> _active{false};
    std::atomic<bool> _fileEnabled{false};
    std::atomic<bool> _logDuringSkip{false};
    std::ofstream _logFile;
    ConcurrentQueue _writer{"logmgr", 1};
    std::stringstream _debugCapture;
    std::stringstream _errorCapture;
    // The thread whose library output the streams capture: the only one that writes them,
    // so the only one that takes them, from the start-up on (before the core thread is known).
    std::thread::id _libraryOutputThread;
    tstring _logText;
    std::mutex _messageMutex;

private:
    LogEntryFilter CurrentFilter();
    // `wholeText`: the fingerprint of the whole text an entry cut short was cut from, 0 for a
    // whole one (WriteDebuggerOutput). `errorBlock`: the entry is also queued for an error
    // message box.
    void Enqueue(tstring text, std::uint64_t wholeText, int kind, bool wait, bool flushBacklog, bool errorBlock);
    void RunEntry(int kind, const tstring& text, std::uint64_t wholeText, const std::string& debugCapture,
                  const std::string& errorCapture, const LogEntryFilter& filter);
    void WriteExternText(const std::string& capture, int kind, const LogEntryFilter& filter);
    void WriteEntry(int kind, const tstring& text, std::uint64_t wholeText, const LogEntryFilter& filter);
    void QueueErrorMessage(const tstring& text, const LogEntryFilter& filter);
    void ShowQueuedErrorMessages();

    // The last filter values seen on the core thread, for entries queued elsewhere.
    std::atomic<RunMode> _publishedRunMode{RunMode::before_init};
    std::atomic<bool> _publishedGameplay{true};
    std::atomic<bool> _publishedSkipping{false};
    LogFrames _frames;
};

}  // namespace tdl
