/*
 * Checks the running total of loaded resource bytes, the release that recounts it, and the memory
 * bound a script can set. Additions and subtractions move the total by hand, while a recount
 * replaces it with what the existing managers hold. That total outlives a single test, so the
 * fixtures recount around each one. With a story state and a suitable management type, an addition
 * that passes the bound triggers a release and a report in the log. The later tests add that state
 * and follow the reports from step to step.
 */
#include <gtest/gtest.h>

#include <thread>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "support/LogCapture.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

class LoadedMemoryTest : public testing::Test {
protected:
    void SetUp() override {
        CoreHelper::CoreVars(true);
        // Releases work only on the core thread, so the test's own thread takes that part. A test
        // that needs the other case starts a thread of its own.
        CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
        CLogMgr::Create();
        CLogMgr::GetInstance().SetActive(true);
        RecomputeLoadedResourceBytes();  // no manager exists: the total starts at 0
    }
    void TearDown() override {
        // Keeps bytes added by one test from reaching the next one.
        RecomputeLoadedResourceBytes();
        CLogMgr::Destroy();
        CoreHelper::CoreVars(true);
    }
    static std::wstring Logged() {
        CLogMgr::GetInstance().Flush();
        return CLogMgr::GetInstance().GetLogText(true);
    }

    test::LogCapture capture;
};

// Megabytes are millions of bytes, rounded down: 3,000,000 - 1,000,001 leaves 1,999,999 bytes,
// which counts as 1. Taking 11 from 10 gives 0 instead of wrapping round to a huge unsigned value.
TEST_F(LoadedMemoryTest, TotalStopsAtZeroAndCountsDecimalMegabytes) {
    struct Case {
        const char* name;
        std::uint64_t add;
        std::uint64_t subtract;
        std::uint64_t bytes;
        std::uint32_t megabytes;
    } const cases[] = {
        {"JustUnderOneMegabyte", 999'999, 0, 999'999, 0},
        {"OneAndAHalfIsOne", 1'500'000, 0, 1'500'000, 1},
        {"SubtractPart", 3'000'000, 1'000'001, 1'999'999, 1},
        {"SubtractAll", 10, 10, 0, 0},
        {"SubtractMoreThanHeld", 10, 11, 0, 0},
        {"BeyondThirtyTwoBitBytes", 5'000'000'000, 0, 5'000'000'000, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no manager to hold anything, a recount is a reset to 0, so each case starts afresh.
        RecomputeLoadedResourceBytes();
        AddLoadedResourceBytes(c.add);
        SubtractLoadedResourceBytes(c.subtract);
        EXPECT_EQ(GetLoadedResourceBytes(), c.bytes);
        EXPECT_EQ(GetLoadedResourceMegabytes(), c.megabytes);
    }
}

// Type 2 would check additions against the bound, but there is no story state to take a bound
// from. Even two billion bytes pass without a release or a log line.
TEST_F(LoadedMemoryTest, WithoutStoryStateAdditionsOnlyCount) {
    CoreHelper::CoreVars().sysMemoryManagementType = 2;
    AddLoadedResourceBytes(2'000'000'000);
    EXPECT_EQ(GetLoadedResourceBytes(), 2'000'000'000u);
    EXPECT_FALSE(IsOverMemoryBound());
    EXPECT_EQ(Logged(), L"");
}

TEST_F(LoadedMemoryTest, ReleaseLogsAndRebuildsTheTotalFromWhatIsHeld) {
    // No manager holds these bytes, so the recount that ends the release drops them.
    AddLoadedResourceBytes(1234);
    Release_UnusedResources(true);
    EXPECT_EQ(Logged(), L"\nRelease_UnusedResources.\n\n");
    EXPECT_EQ(GetLoadedResourceBytes(), 0u);
}

TEST_F(LoadedMemoryTest, ReleaseDoesNothingInTypeOneOrOffTheCoreThread) {
    AddLoadedResourceBytes(1234);
    CoreHelper::CoreVars().sysMemoryManagementType = 1;
    Release_UnusedResources(true);
    CoreHelper::CoreVars().sysMemoryManagementType = 2;
    // Type 2 allows a release, so only the thread stands in its way here. The unchanged 1234
    // afterwards shows that neither call recounted the total.
    std::thread([] { Release_UnusedResources(true); }).join();
    EXPECT_EQ(Logged(), L"");
    EXPECT_EQ(GetLoadedResourceBytes(), 1234u);
}

// The three sizes tell the files apart in the totals. A plain release drops the loose 3 bytes and
// keeps 100 + 20 = 120. A forced one also drops the persistent 20 and leaves the 100 that the test
// holds.
TEST_F(LoadedMemoryTest, ReleaseDropsUnheldStreamsAndCountsWhatTheCacheKeeps) {
    test::TempProject project;
    project.Write("Data/Images/held.png", std::string(100, 'h'));
    project.Write("Data/Images/kept.png", std::string(20, 'k'));
    project.Write("Data/Images/loose.png", std::string(3, 'l'));
    CStreamLoadMgr::Create(std::uint8_t{1});
    auto& loader = CStreamLoadMgr::GetInstance();
    ASSERT_TRUE(loader.Init(project.ReadDirectory(), project.WriteDirectory()));
    const auto get = [&loader](const wchar_t* path, StreamLifetime lifetime) {
        return loader.get_stream(NFilepath(path), lifetime, StreamDirectory::data);
    };
    // Only this stream is kept by the test. The results of the two calls after it are thrown away,
    // which leaves the cache as their sole holder.
    const auto held = get(L"Images/held.png", StreamLifetime::temporary);
    get(L"Images/kept.png", StreamLifetime::persistent);
    get(L"Images/loose.png", StreamLifetime::temporary);
    AddLoadedResourceBytes(5000);  // something no manager holds any more
    Logged();

    struct Case {
        const char* name;
        bool force;
        std::uint64_t total;
    } const cases[] = {
        {"KeepsHeldAndPersistent", false, 120},
        {"ForcedKeepsOnlyHeld", true, 100},
    };
    // The order of the cases matters, since both work on the same loader: the forced release would
    // leave nothing for the plain one to keep but the held file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Release_UnusedResources(c.force);
        EXPECT_EQ(GetLoadedResourceBytes(), c.total);
        EXPECT_EQ(loader.GetCachedStreamBytes(), c.total);
    }
    CStreamLoadMgr::Destroy();
}

// A running game (application run mode) with a story state, so that additions check the
// script's bound.
class MemoryBoundTest : public LoadedMemoryTest {
protected:
    void SetUp() override {
        LoadedMemoryTest::SetUp();
        CoreHelper::CoreVars().runMode = RunMode::application;
        CoreMgr::Create(&app);
        // This story state is what makes additions check the bound; without one they only count.
        CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());
    }
    void TearDown() override {
        // CoreMgr goes before the log manager, which the base's TearDown destroys.
        CoreMgr::Destroy();
        LoadedMemoryTest::TearDown();
    }
    static void SetBound(std::uint64_t bytes) {
        CoreHelper::SysVars().releaseUnusedMemoryAutoBound.pushCurVal() = bytes;
    }
    // The debugger output since the last call: every entry of every run mode goes there.
    std::wstring NewOutput() {
        CLogMgr::GetInstance().Flush();
        const auto entries = capture.DebuggerEntries();
        std::wstring text;
        // The capture keeps its entries, so the text starts at the first one not yet returned.
        for (std::size_t i = _seenEntries; i < entries.size(); ++i) text += entries[i];
        _seenEntries = entries.size();
        return text;
    }

    HostApp app{RunMode::application};

private:
    // How many debugger entries NewOutput has already returned.
    std::size_t _seenEntries = 0;
};

TEST_F(MemoryBoundTest, ReportsAndTheErrorLatch) {
    const std::wstring reached = L"releaseUnusedMemoryAutoBound: 1 mbs reached.\n";
    const std::wstring released = L"\nRelease_UnusedResources.\n\n";
    const std::wstring recovered =
        L"releaseUnusedMemoryAutoBound: over bound: 1 mbs.\n"
        L"memory dropped to safe levels after releasing unused. (current: 0 mbs)\n";
    const std::wstring stuck =
        L"releaseUnusedMemoryAutoBound: over bound: 1 mbs.\ncould not release back to safe levels! can go wrong!\n";
    // The total and the error latch carry over from step to step, so the order matters.
    // WithinTheBound recounts to 0 and adds 1,000,000, below the bound of 1,500,000. The next step
    // reaches 2,000,000, which logs an error, and its release recounts to 0. The step after that
    // goes over again, but no addition has stayed within the bound in between, so it is only
    // information.
    struct Step {
        const char* name;
        std::uint8_t type;
        std::uint64_t bound;
        bool displayError;
        // A worker's addition can pass the bound but not release, so the total stays over it and
        // the report ends in the `stuck` text. That is shown as an error even when displayError is
        // false.
        bool onWorker;
        bool recountFirst;
        std::uint64_t add;
        std::wstring logged;
        bool shownAsError;
    } const steps[] = {
        {"TypeOneOnlyCounts", 1, 1'500'000, true, false, false, 5'000'000, L"", false},
        {"TypeZeroOnlyCounts", 0, 1'500'000, true, false, true, 5'000'000, L"", false},
        {"NoBoundNeverReleases", 2, 0, true, false, false, 5'000'000, L"", false},
        {"WithinTheBound", 2, 1'500'000, true, false, true, 1'000'000, L"", false},
        {"FirstOverTheBoundIsAnError", 2, 1'500'000, true, false, false, 1'000'000, reached + released + recovered,
         true},
        {"AgainBeforeRecoveryIsInformation", 2, 1'500'000, true, false, false, 2'000'000,
         reached + released + recovered, false},
        {"ExactlyTheBoundDoesNotRelease", 4, 1'500'000, true, false, false, 1'500'000, L"", false},
        {"TheWorkerCannotRelease", 4, 1'500'000, true, true, false, 1, reached + stuck, true},
        {"WithinTheBoundAgain", 2, 1'500'000, false, false, true, 0, L"", false},
        {"QuietRecoveryInTheApplication", 2, 1'500'000, false, false, false, 2'000'000, reached + released + recovered,
         false},
        {"NoRecoveryIsStillAnError", 2, 1'500'000, false, true, false, 2'000'000, reached + stuck, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        auto& vars = CoreHelper::CoreVars();
        vars.sysMemoryManagementType = step.type;
        vars.memoryAutoReleaseDisplayError = step.displayError;
        SetBound(step.bound);
        if (step.recountFirst) RecomputeLoadedResourceBytes();
        // Publishes the type and bound just set, before the addition that has to be checked
        // against them.
        PublishMemoryBound();
        NewOutput();
        // The capture keeps boxes from earlier steps, so only the difference belongs to this step.
        const std::size_t boxesBefore = capture.MessageBoxes().size();
        if (step.onWorker) {
            // Joined at once, so the addition and its report are complete before the output is
            // read.
            std::thread([&step] { AddLoadedResourceBytes(step.add); }).join();
        } else {
            AddLoadedResourceBytes(step.add);
        }
        EXPECT_EQ(NewOutput(), step.logged);
        CLogMgr::GetInstance().Update();  // errors queued by the worker are shown here
        EXPECT_EQ(capture.MessageBoxes().size() - boxesBefore, step.shownAsError ? 1u : 0u);
    }
}

// Being over means strictly more than the bound: 1,000,001 against 1,000,000 is over, an equal
// total is not. The other cases are far above it and differ from the first in one more condition,
// which alone must turn the answer to false.
TEST_F(MemoryBoundTest, TheFrameStepsTestOfTheBound) {
    struct Case {
        const char* name;
        bool gameplay;
        std::uint8_t type;
        std::uint64_t bound;
        std::uint64_t total;
        bool over;
    } const cases[] = {
        {"Over", true, 2, 1'000'000, 1'000'001, true},
        {"AtTheBound", true, 2, 1'000'000, 1'000'000, false},
        {"OutsideGameplay", false, 2, 1'000'000, 2'000'000, false},
        {"TypeZero", true, 0, 1'000'000, 2'000'000, false},
        {"NoBound", true, 3, 0, 2'000'000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& vars = CoreHelper::CoreVars();
        vars.sysMemoryManagementType = 0;  // count without checking while setting up
        RecomputeLoadedResourceBytes();
        AddLoadedResourceBytes(c.total);
        vars.gameplaymode = c.gameplay;
        vars.sysMemoryManagementType = c.type;
        SetBound(c.bound);
        EXPECT_EQ(IsOverMemoryBound(), c.over);
        // Asking is only a test: it must neither release anything nor change the total.
        EXPECT_EQ(GetLoadedResourceBytes(), c.total);
        vars.gameplaymode = true;
    }
}

}  // namespace
}  // namespace tdl
