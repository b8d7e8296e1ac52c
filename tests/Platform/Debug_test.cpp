#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "Platform/Debug/Debugger.h"
#include "Platform/Debug/OutputChannel.h"

namespace tdl::platform {
namespace {

TEST(Debugger, NotAttachedUnderTheTestRunnerAndBreakDoesNothing) {
    if (IsDebuggerAttached()) GTEST_SKIP() << "running under a debugger";
    BreakIfDebuggerAttached();  // must not raise SIGTRAP
    SUCCEED();
}

TEST(OutputChannel, LineSeparatesValuesWithBlanksAndEndsTheLine) {
    std::ostringstream captured;
    {
        OutputRedirect redirect(OutputChannel::Error, captured);
        OutputLine(OutputChannel::Error) << "!_instance" << " file:" << "x.h" << " line:" << 12;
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

}  // namespace
}  // namespace tdl::platform
