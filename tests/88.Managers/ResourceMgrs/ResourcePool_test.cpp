/*
 * Runs the shared resource pool with a small text resource in place of a real one, over files in a
 * temporary project. A request goes from the manager to the stream loader, which reads the bytes;
 * the resource then accepts or refuses them, and the lifetime asked for decides whether the result
 * is pooled. The tests observe the pool through use counts, printPool's log lines and pointer
 * comparison. Loader and manager are singletons, so the fixture builds them for each test and
 * takes them down in reverse order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/ResourceMgrAbstract.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/Singleton/Singleton.h"
#include "LoaderTestBase.h"
#include "support/TestClock.h"

namespace tdl {
namespace {

// A resource that keeps the text it was built from and refuses the bytes "bad".
struct TestResource {
    bool loadFromStream(const std::shared_ptr<NStream>& stream) {
        // Refusing these bytes lets a file that exists and can be read still fail to load, which
        // is a different failure from a missing file.
        if (stream->content() == "bad") {
            LogOrPrint(tstring(L"TestResource: unusable bytes"), LOG_ERROR);
            return false;
        }
        text = stream->content();
        return true;
    }
    std::string text;
};

class CTestResourceMgr : public CResourceMgrAbstract<CTestResourceMgr, TestResource>,
                         public CoreUtility::Singleton<CTestResourceMgr> {
public:
    const Extensions& GetSupportedExtensions() override {
        static const Extensions extensions = MakeExtensions({L"PNG", L"webp"});
        return extensions;
    }
};

class ResourcePoolTest : public test::LoaderTestBase {
protected:
    void SetUp() override {
        LoaderTestBase::SetUp();
        project.Write("Data/Images/a.png", "A");
        project.Write("Data/Images/b.png", "B");
        project.Write("Data/Images/bad.png", "bad");
        project.Write("Data/Other/n.txt", "first");
        CStreamLoadMgr::Create(std::uint8_t{1});
        ASSERT_TRUE(InitOn(CStreamLoadMgr::GetInstance()));
        CTestResourceMgr::Create();
        // Drops what the set-up logged, so that a test comparing the whole log sees just its own
        // lines.
        Logged();
    }
    void TearDown() override {
        // The manager goes before the loader it reads through, and the log manager, owned by the
        // base class, goes last.
        CTestResourceMgr::Destroy();
        CStreamLoadMgr::Destroy();
        LoaderTestBase::TearDown();
    }
    static CTestResourceMgr& mgr() { return CTestResourceMgr::GetInstance(); }
    static std::shared_ptr<TestResource> Get(const wchar_t* path, StreamLifetime lifetime = StreamLifetime::temporary) {
        return mgr().GetResource(NFilepath(path), lifetime);
    }
    // printPool's lines in byte order (the pool's own order is the hash map's).
    static std::wstring PoolDump() {
        // Takes away earlier text first; otherwise older log lines would be sorted in among the
        // pool's.
        Logged();
        mgr().printPool();
        std::wistringstream text(Logged());
        std::vector<std::wstring> lines;
        for (std::wstring line; std::getline(text, line);) lines.push_back(line + L"\n");
        std::sort(lines.begin(), lines.end());
        std::wstring sorted;
        for (const auto& line : lines) sorted += line;
        return sorted;
    }

    test::TestClock clock;
};

TEST_F(ResourcePoolTest, APooledPathIsSharedAndTimed) {
    auto first = Get(L"Images/A.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "A");
    CLogMgr::GetInstance().Flush();
    // Read straight from the log manager because Logged() leaves out the timing lines.
    EXPECT_NE(CLogMgr::GetInstance().GetLogText(true).find(L"LogClockPassed: 0ms ([GetResource] /images/a.png)\n"),
              std::wstring::npos);
    // One reference is the pool's and one is held here; the second request adds a third without
    // loading again.
    EXPECT_EQ(first.use_count(), 2);
    auto second = Get(L"images/a.png", StreamLifetime::persistent);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first.use_count(), 3);

    // The hit kept the first lifetime: once unheld, an ordinary release drops it.
    first.reset();
    second.reset();
    mgr().ReleaseUnused(false);
    EXPECT_EQ(PoolDump(), L"[ResourcePool::printPool] pool empty\n");
}

// A resource asked for with dont_cache is built for that call and not pooled. If the path is
// already pooled, the pooled object is returned all the same, so a caller cannot count on being
// its sole owner.
TEST_F(ResourcePoolTest, DontCacheBuildsAFreshResourceUnlessTheOneIsPooled) {
    auto one = Get(L"Images/a.png", StreamLifetime::dont_cache);
    auto two = Get(L"Images/a.png", StreamLifetime::dont_cache);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(PoolDump(), L"[ResourcePool::printPool] pool empty\n");

    auto pooled = Get(L"Images/a.png");
    EXPECT_EQ(Get(L"Images/a.png", StreamLifetime::dont_cache), pooled);
}

TEST_F(ResourcePoolTest, APathThatBypassesTheCacheIsLoadedAnewEachTime) {
    auto before = Get(L"Other/n.txt");
    ASSERT_NE(before, nullptr);
    project.Write("Data/Other/n.txt", "second");
    auto after = Get(L"Other/n.txt");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(before->text, "first");
    EXPECT_EQ(after->text, "second");
    // The newer object has taken the pool entry, and its count of 2 is the pool plus "after". The
    // older one lives on only through "before", with its old text.
    EXPECT_EQ(PoolDump(), L"[ResourcePool::printPool] pool contents. name:'/other/n.txt' use_count:2\n");
}

// A failed load is reported at every call, with the reason, and read anew each time: a file
// put right between two calls loads.
TEST_F(ResourcePoolTest, FailedLoadsAreLoggedPerCallAndNotPooled) {
    // The reason depends on the extension as well as on the bytes: the same "bad" content is
    // corrupt as .png, but an unsupported format as .gif, which the manager does not list. An
    // empty path gives null without logging.
    struct Case {
        const char* name;
        const wchar_t* path;
        const wchar_t* logged;
    } const cases[] = {
        {"Missing", L"Images/missing.png", L"failed to load: '/images/missing.png': the file is missing\n"},
        {"Refused", L"Images/bad.png",
         L"TestResource: unusable bytes\nfailed to load: '/images/bad.png': the file is corrupt\n"},
        {"Of another format", L"Images/bad.gif",
         L"TestResource: unusable bytes\nfailed to load: '/images/bad.gif': the format is not supported\n"},
        {"Empty", L"", L""},
    };
    project.Write("Data/Images/bad.gif", "bad");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second round shows that a failure is not remembered: it must log the same text
        // again.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(Get(c.path), nullptr);
            EXPECT_EQ(Logged(), c.logged);
        }
    }
    EXPECT_EQ(PoolDump(), L"[ResourcePool::printPool] pool empty\n");

    project.Write("Data/Images/bad.png", "good");
    EXPECT_NE(Get(L"Images/bad.png"), nullptr) << "read anew";
}

TEST_F(ResourcePoolTest, ReleaseKeepsWhatIsHeldAndPersistentUnlessForced) {
    auto held = Get(L"Images/a.png");
    Get(L"Images/b.png", StreamLifetime::persistent);
    Get(L"Other/n.txt");
    // An ordinary release drops only n.txt, which is temporary and unheld. The forced one also
    // drops the persistent b.png, but a.png stays because the test still holds it.
    mgr().ReleaseUnused(false);
    EXPECT_EQ(PoolDump(),
              L"[ResourcePool::printPool] pool contents. name:'/images/a.png' use_count:2\n"
              L"[ResourcePool::printPool] pool contents. name:'/images/b.png' use_count:1\n");
    mgr().ReleaseUnused(true);
    EXPECT_EQ(PoolDump(), L"[ResourcePool::printPool] pool contents. name:'/images/a.png' use_count:2\n");
    EXPECT_EQ(held->text, "A");
}

// Erase takes an entry out even while somebody holds the resource. The holder's object stays
// valid, and the next request builds another, so two objects for one path can exist side by side.
// A trailing slash makes a different path, while capitals do not.
TEST_F(ResourcePoolTest, EraseDropsOnlyThatExactPath) {
    auto held = Get(L"Images/a.png");
    mgr().Erase(NFilepath(L"Images/b.png"));
    mgr().Erase(NFilepath(L"Images/a.png/"));
    EXPECT_EQ(PoolDump(), L"[ResourcePool::printPool] pool contents. name:'/images/a.png' use_count:2\n");
    mgr().Erase(NFilepath(L"IMAGES/A.PNG"));
    EXPECT_EQ(PoolDump(), L"[ResourcePool::printPool] pool empty\n");
    EXPECT_EQ(held->text, "A");
    EXPECT_NE(Get(L"Images/a.png"), held);
}

TEST_F(ResourcePoolTest, FetchTriggersForCommands) {
    EXPECT_EQ(mgr().TriggerFetchResource_IfNeeded(NFilepath(L""), StreamLifetime::temporary), CommandResult::failed);
    // No story state exists: the loader refuses to fetch.
    EXPECT_EQ(mgr().TriggerFetchResource_IfNeeded(NFilepath(L"Images/a.png"), StreamLifetime::temporary),
              CommandResult::failed);
    Get(L"Images/a.png");
    // No value means the resource is already pooled and the command can go on at once.
    EXPECT_EQ(mgr().TriggerFetchResource_IfNeeded(NFilepath(L"Images/a.png"), StreamLifetime::temporary), std::nullopt);
}

TEST_F(ResourcePoolTest, ABackgroundFetchPoolsTheResourceForTheRetriedLine) {
    HostApp app(RunMode::application);
    // The loader fetches in the background only when a story state exists, so one is added before
    // the first trigger.
    CoreMgr::Create(&app).vnstates.push_back(std::make_shared<VNState>());
    struct Case {
        const char* name;
        const wchar_t* path;
        std::optional<CommandResult> retried;
        const wchar_t* pooled;
    } const cases[] = {
        {"Found", L"Images/b.png", std::nullopt,
         L"[ResourcePool::printPool] pool contents. name:'/images/b.png' use_count:1\n"},
        {"Missing", L"Images/none.png", CommandResult::failed, L"[ResourcePool::printPool] pool empty\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the pool between the cases, because the resource the previous case pooled would
        // otherwise show up in this case's dump.
        mgr().ReleaseUnused(true);
        EXPECT_EQ(mgr().TriggerFetchResource_IfNeeded(NFilepath(c.path), StreamLifetime::temporary),
                  CommandResult::wait_threaded_fetch);
        ASSERT_TRUE(WaitUntilIdle(CStreamLoadMgr::GetInstance()));
        EXPECT_EQ(PoolDump(), c.pooled);
        // Stands for the script line being run again after its wait. A fetch that found nothing
        // answers failed here instead of starting another fetch, which would keep the line waiting
        // for good.
        EXPECT_EQ(mgr().TriggerFetchResource_IfNeeded(NFilepath(c.path), StreamLifetime::temporary), c.retried);
    }
    // The loader itself lives until TearDown, after the core is gone, so its worker is stopped
    // first and cannot run while the core is destroyed.
    CStreamLoadMgr::GetInstance().StopWorker();
    CoreMgr::Destroy();
}

TEST_F(ResourcePoolTest, ExtensionsAreLowerCaseWithoutTheDot) {
    EXPECT_EQ(mgr().GetSupportedExtensions(), (CTestResourceMgr::Extensions{L"png", L"webp"}));
    EXPECT_EQ(mgr().GetMemoryUsage(), 0u);
}

}  // namespace
}  // namespace tdl
