#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <future>
#include <thread>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "Platform/Debug/DebuggerOutput.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

class LogMgrTest : public testing::Test {
protected:
    void SetUp() override {
        CoreHelper::CoreVars(true);
        CLogMgr::Create();
        log().SetActive(true);
    }
    void TearDown() override {
        CLogMgr::Destroy();
        CoreHelper::CoreVars(true);
    }
    static CLogMgr& log() { return CLogMgr::GetInstance(); }
    static std::wstring Written() {
        log().Flush();
        return log().GetLogText(true);
    }

    test::LogCapture capture;
};

TEST_F(LogMgrTest, EntryShapes) {
    constexpr std::size_t kLongest = 65536;
    const std::wstring longest(kLongest, L'a');
    struct Case {
        const char* name;
        std::wstring text;
        int kind;
        std::wstring written;
    } const cases[] = {
        {"NewlineAdded", L"plain", LOG_INFO, L"plain\n"},
        {"NoSecondNewline", L"ends\n", LOG_INFO, L"ends\n"},
        {"WarningPrefix", L"careful", LOG_WARNING, L"(warning) careful\n"},
        {"DebuggerOnlyNotWritten", L"only debugger", LOG_DEBUGGER, L""},
        {"EmptyIgnored", L"", LOG_ERROR, L""},
        {"LongestKeptWhole", longest, LOG_INFO, longest + L"\n"},
        {"LongerCutSayingWhatIsLeftOut", longest + L"bc\n", LOG_WARNING,
         L"(warning) " + longest + L"... (3 of 65539 characters left out)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log().Log(c.text, c.kind, false);
        EXPECT_EQ(Written(), c.written);
    }
    EXPECT_NE(capture.DebuggerText().find(L"only debugger\n"), std::wstring::npos);
}

TEST_F(LogMgrTest, RunModeThreeWritesNothingAndRunModeOneKeepsNoCopy) {
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    CoreHelper::CoreVars().runMode = RunMode::no_managers;
    log().Log(L"mode three", LOG_INFO, false);
    EXPECT_EQ(Written(), L"");
    CoreHelper::CoreVars().runMode = RunMode::application;
    CoreHelper::CoreVars().gameplaymode = false;
    log().Log(L"mode one", LOG_INFO, false);
    EXPECT_EQ(Written(), L"");
    EXPECT_NE(capture.DebuggerText().find(L"mode three\n"), std::wstring::npos);
}

TEST_F(LogMgrTest, InactiveDropsEverything) {
    log().SetActive(false);
    log().Log(L"dropped", LOG_INFO, true);
    log().SetActive(true);
    EXPECT_EQ(Written(), L"");
    EXPECT_EQ(capture.DebuggerText().find(L"dropped"), std::wstring::npos);
}

TEST_F(LogMgrTest, ErrorsAreShownAtOnceOnTheCoreThreadInGameplay) {
    HostApp app(RunMode::application);
    CoreMgr::Create(&app);
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    CoreHelper::CoreVars().runMode = RunMode::application;
    log().Log(L"broken", LOG_ERROR, false);
    CoreMgr::Destroy();
    const auto boxes = capture.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second.rfind("[Tandrel] \nbroken\n\n\n", 0), 0u) << boxes[0].second;
}

// While text is skipped in play only errors reach the log; the switch is read on the core
// thread when the entry is queued.
TEST_F(LogMgrTest, SkippingTextKeepsOnlyErrors) {
    HostApp app(RunMode::editor);
    CoreMgr::Create(&app);
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    CoreHelper::CoreVars().runMode = RunMode::editor;
    log().Log(L"no story state yet", LOG_INFO, false);
    CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());
    CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::skip;
    log().Log(L"skipped", LOG_INFO, false);
    log().Log(L"skipped too", LOG_WARNING, false);
    log().Log(L"kept error", LOG_ERROR, false);
    CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::automatic;
    log().Log(L"reading", LOG_INFO, false);
    CoreMgr::Destroy();
    EXPECT_EQ(Written(), L"no story state yet\nkept error\nreading\n");
}

// Holds the log's writer thread inside the entry "hold" until Release(), so that the
// entries queued after it are still waiting.
class HeldWriter {
public:
    HeldWriter()
        : _previous(platform::SetDebuggerOutputSink(
              [this](std::wstring_view text, platform::DebuggerOutputLevel, std::uint64_t) {
                  if (text != L"hold\n") return;
                  _held.set_value();
                  _gate.wait();
                  if (_onRelease) {
                      _onRelease();
                      _ran.set_value();
                  }
              })) {}
    ~HeldWriter() {
        Release();
        platform::SetDebuggerOutputSink(std::move(_previous));
    }
    void WaitUntilHeld() { _held.get_future().wait(); }
    void Release() {
        std::call_once(_released, [this] { _open.set_value(); });
    }
    // Releases the writer, which runs `onWriter` before it writes anything else, and
    // returns once it has.
    void ReleaseAndRun(std::function<void()> onWriter) {
        _onRelease = std::move(onWriter);
        Release();
        _ran.get_future().wait();
    }

private:
    std::promise<void> _held;
    std::promise<void> _open;
    std::shared_future<void> _gate = _open.get_future().share();
    std::once_flag _released;
    std::function<void()> _onRelease;
    std::promise<void> _ran;
    platform::DebuggerOutputSink _previous;
};

TEST_F(LogMgrTest, WaitingAndClearingDropTheEntriesStillQueued) {
    struct Case {
        const char* name;
        std::function<void(HeldWriter&)> act;
        const wchar_t* written;
    } const cases[] = {
        {"LogThatWaits",
         [](HeldWriter& held) {
             // Logged by the writer before it goes on, so the drop surely comes first;
             // there the call cannot wait for itself.
             held.ReleaseAndRun([] { log().Log(L"waited", LOG_INFO, true); });
             // On any other thread the call returns once its entry is written (and drops
             // what is still queued: the flush lets "waited" through first).
             log().Flush();
             log().Log(L"then", LOG_INFO, true);
             EXPECT_NE(log().GetLogText(false).find(L"then\n"), std::wstring::npos);
         },
         L"hold\nwaited\nthen\n"},
        {"ClearRemainingLogs",
         [](HeldWriter& held) {
             log().ClearRemainingLogs();
             held.Release();
         },
         L"hold\nClearRemainingLogs\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldWriter held;
        log().Log(L"hold", LOG_INFO, false);
        held.WaitUntilHeld();
        log().Log(L"queued 1", LOG_INFO, false);
        log().Log(L"queued 2", LOG_WARNING, false);
        c.act(held);
        EXPECT_EQ(Written(), c.written);
    }
}

TEST_F(LogMgrTest, UpdateShowsErrorsQueuedOffTheCoreThread) {
    HostApp app(RunMode::application);
    CoreMgr::Create(&app);
    CoreHelper::CoreVars().runMode = RunMode::application;
    const auto errorBoxes = [this] {
        std::vector<std::string> texts;
        for (const auto& [kind, text] : capture.MessageBoxes()) {
            if (kind == platform::MessageBoxKind::Error) texts.push_back(text);
        }
        return texts;
    };

    // No core thread is recorded yet: Update only reports.
    log().Update();
    const std::wstring report = Written();
    EXPECT_EQ(report.rfind(L"FAILED CHECK: CoreHelper::CoreVars().core_thread_id == std::this_thread::get_id() "
                           L"\n\nFILE: Tandrel/Code/88.Managers/LogMgr/LogMgr.cpp \nLINE: ",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find(L"\nFUNCTION:Update\n"), std::wstring::npos) << report;

    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    log().Log(L"on the core", LOG_ERROR, false);
    std::thread([] { log().Log(L"from a worker", LOG_ERROR, false); }).join();
    ASSERT_EQ(errorBoxes().size(), 1u);  // the worker's error waits for the core thread
    log().Update();
    CoreMgr::Destroy();
    const auto boxes = errorBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rfind("[Tandrel] \non the core\n\n\n", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1].rfind("[Tandrel] \nfrom a worker\n\n\n", 0), 0u) << boxes[1];
}

// A run at a fixed step numbers its frames: each entry carries its frame, and what another
// thread logs (the loader's worker) is written when the frame ends, after the frame's own
// lines, whichever thread came first. An entry someone waits for is written at once; before
// the first frame entries carry none and come as they come.
TEST_F(LogMgrTest, NumberedFramesGiveTheSameLogWhicheverThreadLogsFirst) {
    const auto fromAnotherThread = [](const wchar_t* text, bool wait) {
        std::thread([text, wait] { log().Log(text, LOG_INFO, wait); }).join();
    };
    struct Case {
        const char* name;
        std::function<void()> frame;
        const wchar_t* written;
    } const cases[] = {
        {"the worker first",
         [&] {
             fromAnotherThread(L"read", false);
             log().Log(L"own", LOG_WARNING, false);
         },
         L"[frame 3] (warning) own\n[frame 3] read\n"},
        {"the worker last",
         [&] {
             log().Log(L"own", LOG_WARNING, false);
             fromAnotherThread(L"read", false);
         },
         L"[frame 3] (warning) own\n[frame 3] read\n"},
        {"a waited entry is written at once",
         [&] {
             fromAnotherThread(L"waited", true);
             log().Log(L"own", LOG_INFO, false);
         },
         L"[frame 3] waited\n[frame 3] own\n"},
        {"the frame before the text", [] { log().Log(L"\n\nloaded", LOG_INFO, false); }, L"\n\n[frame 3] loaded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().BeginFrame(3);
        c.frame();
        log().EndFrame();
        EXPECT_EQ(Written(), c.written);
    }

    CLogMgr::Destroy();
    CLogMgr::Create();
    log().SetActive(true);
    fromAnotherThread(L"before the frames", false);
    log().Log(L"start-up", LOG_INFO, false);
    EXPECT_EQ(Written(), L"before the frames\nstart-up\n");
}

// What another thread logs in a numbered frame is kept or left out as the frame's end has
// it, whenever in the frame it came: the loader's worker reads while the frame runs its
// lines, and a line that switches text skipping may come before or after the read's.
TEST_F(LogMgrTest, AnotherThreadsEntryIsKeptOrLeftOutAsTheFrameEnds) {
    HostApp app(RunMode::editor);
    CoreMgr::Create(&app);
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    CoreHelper::CoreVars().runMode = RunMode::editor;
    CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());
    const auto skip = [](bool on) {
        CoreHelper::SysVars().sysTextReadMethod = on ? TextReadMethod::skip : TextReadMethod::normal;
    };
    struct Case {
        const char* name;
        bool skippingAtTheRead;
        bool skippingAtTheEnd;
        const wchar_t* written;
    } const cases[] = {
        {"skipping ends after the read", true, false, L"[frame 2] read\n"},
        {"skipping starts after the read", false, true, L"[frame 2] own\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().BeginFrame(2);
        skip(c.skippingAtTheRead);
        log().Log(L"own", LOG_INFO, false);
        std::thread([] { log().Log(L"read", LOG_INFO, false); }).join();
        skip(c.skippingAtTheEnd);
        log().EndFrame();
        EXPECT_EQ(Written(), c.written);
    }
    CoreMgr::Destroy();
}

TEST_F(LogMgrTest, EscapeFormatBracesDoublesEveryBrace) {
    EXPECT_EQ(EscapeFormatBraces(std::string("{a}}")), "{{a}}}}");
    EXPECT_EQ(EscapeFormatBraces(std::wstring(L"x{")), L"x{{");
}

}  // namespace
}  // namespace tdl
