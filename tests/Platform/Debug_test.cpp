#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <future>
#include <sstream>
#include <thread>

#include "Platform/Debug/Debugger.h"
#include "Platform/Debug/DebuggerOutput.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Debug/TerminalText.h"

namespace tdl::platform {
namespace {

volatile std::sig_atomic_t g_traps = 0;

TEST(Debugger, WithoutADebuggerBreakRaisesNothing) {
    if (IsDebuggerAttached()) GTEST_SKIP() << "running under a debugger";
    g_traps = 0;
    const auto previous = std::signal(SIGTRAP, [](int) { g_traps = g_traps + 1; });
    BreakIfDebuggerAttached();
    std::signal(SIGTRAP, previous);
    EXPECT_EQ(g_traps, 0);
}

// A child that asks to be traced has its parent as its debugger: it sees one attached, and
// its break stops it with SIGTRAP for the parent to continue.
TEST(Debugger, UnderATracerBreakStopsWithATrap) {
    enum ChildExit { kRanOn = 3, kSawNoDebugger = 4, kTraceRefused = 5 };
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kTraceRefused);
        if (!IsDebuggerAttached()) _exit(kSawNoDebugger);
        BreakIfDebuggerAttached();
        _exit(kRanOn);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kTraceRefused) GTEST_SKIP() << "tracing is not permitted here";
    ASSERT_TRUE(WIFSTOPPED(status)) << "child exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WSTOPSIG(status), SIGTRAP);
    ASSERT_EQ(ptrace(PTRACE_CONT, child, nullptr, nullptr), 0);  // continue without the signal
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kRanOn);
}

// What a terminal is shown of a text from outside (a script's line, a file's name): every
// control character and every byte that is not UTF-8 as "\xNN", nothing a terminal acts on.
TEST(TerminalText, ShowsControlsAndBadBytesEscaped) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"PlainLinesStay", "unmatched line: 'bg a'\n\tnext\n", "unmatched line: 'bg a'\n\tnext\n"},
        {"OtherScriptsStay", "\xE8\x83\x8C\xE6\x99\xAF caf\xC3\xA9 \xF0\x9F\x98\x80",
         "\xE8\x83\x8C\xE6\x99\xAF caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"NulBytesOfAUtf16Line", std::string("d\0a\0t\0", 6), "d\\x00a\\x00t\\x00"},
        {"AnEscapeSequence", "\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"ACarriageReturnAndABackspace", "shown\rhidden\b", "shown\\x0Dhidden\\x08"},
        {"DeleteAndAC1Control", "a\x7F b\xC2\x9B[2J", "a\\x7F b\\xC2\\x9B[2J"},
        {"BytesThatAreNotUtf8", "caf\xE9.txt \xFF\xFE", "caf\\xE9.txt \\xFF\\xFE"},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.name;
}

TEST(OutputChannel, LineSeparatesValuesWithBlanksAndEndsTheLine) {
    std::ostringstream captured;
    {
        OutputRedirect redirect(OutputChannel::Error, captured);
        OutputLine(OutputChannel::Error) << "!_instance"
                                         << " file:"
                                         << "x.h"
                                         << " line:" << 12;
    }
    EXPECT_EQ(captured.str(), "!_instance  file: x.h  line: 12\n");
}

TEST(OutputChannel, RedirectionIsPerThreadAndNests) {
    std::ostringstream outer, inner, other;
    OutputRedirect first(OutputChannel::Debug, outer);
    {
        OutputRedirect second(OutputChannel::Debug, inner);
        WriteOutputLine(OutputChannel::Debug, "inner");
        std::thread([&] {
            OutputRedirect mine(OutputChannel::Debug, other);
            WriteOutputLine(OutputChannel::Debug, "other thread");
        }).join();
    }
    WriteOutputLine(OutputChannel::Debug, "outer");
    EXPECT_EQ(inner.str(), "inner\n");
    EXPECT_EQ(other.str(), "other thread\n");
    EXPECT_EQ(outer.str(), "outer\n");
}

TEST(OutputChannel, RedirectEndedOnAnotherThreadRestoresItsOwnThread) {
    std::ostringstream captured;
    auto redirect = std::make_unique<OutputRedirect>(OutputChannel::Warning, captured);
    std::thread([&] { redirect.reset(); }).join();
    testing::internal::CaptureStderr();
    WriteOutputLine(OutputChannel::Warning, "back on stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "back on stderr\n");
    EXPECT_EQ(captured.str(), "");
}

// A test's capture ends by putting the previous sink back and then goes out of scope: a
// line the log writer thread is still handing to it must be done by then.
TEST(DebuggerOutput, ReplacingWaitsForTheCallUnderWay) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    DebuggerOutputSink previous = SetDebuggerOutputSink([&](std::wstring_view, DebuggerOutputLevel, std::uint64_t) {
        if (first.exchange(false)) entered.set_value();
        released.wait();
    });
    std::thread writer([] { WriteDebuggerOutput(L"a line\n"); });
    entered.get_future().wait();

    std::atomic<bool> replaced{false};
    std::thread replacer([&] {
        SetDebuggerOutputSink(std::move(previous));
        replaced = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(replaced);
    release.set_value();
    replacer.join();
    writer.join();
    EXPECT_TRUE(replaced);
}

}  // namespace
}  // namespace tdl::platform
