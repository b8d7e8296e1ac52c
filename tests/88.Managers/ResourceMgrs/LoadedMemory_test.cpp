#include <gtest/gtest.h>

#include <thread>

#include "00.Core/CoreHelper.h"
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
        CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
        CLogMgr::Create();
        CLogMgr::GetInstance().SetActive(true);
        RecomputeLoadedResourceBytes();  // no manager exists: the total starts at 0
    }
    void TearDown() override {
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
        RecomputeLoadedResourceBytes();
        AddLoadedResourceBytes(c.add);
        SubtractLoadedResourceBytes(c.subtract);
        EXPECT_EQ(GetLoadedResourceBytes(), c.bytes);
        EXPECT_EQ(GetLoadedResourceMegabytes(), c.megabytes);
    }
}

TEST_F(LoadedMemoryTest, WithoutStoryStateAdditionsOnlyCount) {
    CoreHelper::CoreVars().sysMemoryManagementType = 2;
    AddLoadedResourceBytes(2'000'000'000);
    EXPECT_EQ(GetLoadedResourceBytes(), 2'000'000'000u);
    EXPECT_FALSE(IsOverMemoryBound());
    EXPECT_EQ(Logged(), L"");
}

TEST_F(LoadedMemoryTest, ReleaseLogsAndRebuildsTheTotalFromWhatIsHeld) {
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
    std::thread([] { Release_UnusedResources(true); }).join();
    EXPECT_EQ(Logged(), L"");
    EXPECT_EQ(GetLoadedResourceBytes(), 1234u);
}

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Release_UnusedResources(c.force);
        EXPECT_EQ(GetLoadedResourceBytes(), c.total);
        EXPECT_EQ(loader.GetCachedStreamBytes(), c.total);
    }
    CStreamLoadMgr::Destroy();
}

}  // namespace
}  // namespace tdl
