/*
 * Tests how the stream loader caches file contents by path. The tests request a stream, change the
 * file on disk and request it again, so the content or the pointer tells whether the loader read
 * the file anew or used its cache. Other tests release unused entries, insert streams directly and
 * read the byte count and the dump. A stream that a test still holds counts as used, so which
 * shared pointers are alive matters throughout.
 */
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "LoaderTestBase.h"

namespace tdl {
namespace {

using Where = test::TempProject::Where;

// Each test gets its own loader, so no cached entry carries over from one test to the next.
class StreamCacheTest : public test::LoaderTestBase {
protected:
    // Both files are written before the loader is initialised. The final Logged() takes whatever
    // initialising logged, so that tests can compare the log with exact text.
    void SetUp() override {
        LoaderTestBase::SetUp();
        project.Write("Data/Images/bg.png", "first");
        project.Write("Config/settings.xml", "settings");
        ASSERT_TRUE(InitOn(loader));
        Logged();
    }

    // The defaults describe the common case: a temporary entry from the data directory. Tests of
    // unpacked files pass StreamDirectory::read.
    std::shared_ptr<NStream> Get(const wchar_t* path, StreamLifetime lifetime = StreamLifetime::temporary,
                                 StreamDirectory directory = StreamDirectory::data) {
        return loader.get_stream(NFilepath(path), lifetime, directory);
    }

    CStreamLoadMgr loader{1};
};

TEST_F(StreamCacheTest, PackedFileIsReadOnceThenServedFromTheCache) {
    const auto first = Get(L"/images/bg.png");
    ASSERT_TRUE(first);
    // Changes the file behind the loader's back; a second read would return a new stream holding
    // this text.
    project.Write("Data/Images/bg.png", "second");
    EXPECT_EQ(Get(L"/images/bg.png"), first);
    EXPECT_EQ(loader.find_cached_stream(NFilepath(L"/images/bg.png")), first);
    EXPECT_EQ(Get(L"/images/bg.png", StreamLifetime::dont_cache), first) << "a cached path is served from the cache";
}

TEST_F(StreamCacheTest, DontCacheGivesAFreshStreamAndLeavesTheCache) {
    const auto a = Get(L"/images/bg.png", StreamLifetime::dont_cache);
    const auto b = Get(L"/images/bg.png", StreamLifetime::dont_cache);
    ASSERT_TRUE(a && b);
    // Both streams are still alive here, so different pointers really mean two objects.
    EXPECT_NE(a, b);
    EXPECT_EQ(loader.find_cached_stream(NFilepath(L"/images/bg.png")), nullptr);
}

TEST_F(StreamCacheTest, UnpackedFileIsReadEveryTimeAndReplacesItsEntry) {
    // Cached as persistent first, so that the later temporary request has a lifetime to change.
    const auto first = Get(L"/config/settings.xml", StreamLifetime::persistent, StreamDirectory::read);
    project.Write("Config/settings.xml", "changed");
    auto second = Get(L"/config/settings.xml", StreamLifetime::temporary, StreamDirectory::read);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->content(), "changed");
    EXPECT_EQ(loader.find_cached_stream(NFilepath(L"/config/settings.xml")), second);
    const std::weak_ptr<NStream> watch = second;
    // Drops the last reference outside the cache, leaving the weak pointer as the only means to
    // observe the stream. An unforced release frees it only if the entry is now temporary.
    second.reset();
    loader.ReleaseUnusedStreams(false);
    EXPECT_TRUE(watch.expired()) << "the entry took the new lifetime, temporary";
}

TEST_F(StreamCacheTest, ReleaseKeepsWhatIsHeldAndPersistentEntriesUntilForced) {
    const auto held = Get(L"/images/bg.png");
    project.Write("Data/Images/kept.png", "kept");
    project.Write("Data/Images/temp.png", "temp");
    // The returned pointer is dropped at once, so only the cache holds this stream, and likewise
    // the next one.
    Get(L"/images/kept.png", StreamLifetime::persistent);
    Get(L"/images/temp.png");
    // The pointer returned by the lookup dies with the expression, so asking does not make an
    // entry count as held during a later release.
    auto cached = [&](const wchar_t* path) { return loader.find_cached_stream(NFilepath(path)) != nullptr; };

    loader.ReleaseUnusedStreams(false);
    EXPECT_TRUE(cached(L"/images/bg.png")) << "held elsewhere";
    EXPECT_TRUE(cached(L"/images/kept.png")) << "persistent";
    EXPECT_FALSE(cached(L"/images/temp.png"));

    // Forcing overrides the persistent lifetime but not an outside reference.
    loader.ReleaseUnusedStreams(true);
    EXPECT_TRUE(cached(L"/images/bg.png")) << "held elsewhere, even when forced";
    EXPECT_FALSE(cached(L"/images/kept.png"));
}

TEST_F(StreamCacheTest, TheFirstStreamCachedForAPathWins) {
    const NFilepath path(L"/images/x.png");
    auto a = NStream::Create(path, "a");
    auto b = NStream::Create(path, "b");
    // The return value is the stream that ends up cached, not necessarily the one passed in. The
    // last argument allows replacing: without it b gives way to a, with it b takes the entry.
    EXPECT_EQ(loader.cache_stream_immediate(StreamLifetime::persistent, a, path, false), a);
    EXPECT_EQ(loader.cache_stream_immediate(StreamLifetime::temporary, b, path, false), a);
    EXPECT_EQ(loader.cache_stream_immediate(StreamLifetime::temporary, b, path, true), b);
    EXPECT_EQ(loader.find_cached_stream(path), b);
    // Replacing is allowed here, yet a null stream must not wipe out the existing entry.
    EXPECT_EQ(loader.cache_stream_immediate(StreamLifetime::temporary, nullptr, path, true), nullptr);
    EXPECT_EQ(loader.find_cached_stream(path), b) << "an empty stream is never cached";
}

TEST_F(StreamCacheTest, OverwriteLoadsAnewAndReportsFailureOnRequest) {
    const auto first = Get(L"/images/bg.png", StreamLifetime::persistent);
    project.Write("Data/Images/bg.png", "second");
    // The loader reads the changed file although the path is already cached, and the new stream
    // takes over the entry.
    const auto second = loader.get_stream_overwriteIfExists(NFilepath(L"/images/bg.png"), StreamLifetime::temporary,
                                                            StreamDirectory::data, true);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->content(), "second");
    EXPECT_EQ(first->content(), "first") << "holders keep the old stream";
    EXPECT_EQ(loader.find_cached_stream(NFilepath(L"/images/bg.png")), second);
    EXPECT_EQ(Logged(), L"");

    // The log is read once after both rounds and holds a single line, which proves that the round
    // with false logged nothing.
    for (const bool logFailure : {false, true}) {
        EXPECT_EQ(loader.get_stream_overwriteIfExists(NFilepath(L"/images/none.png"), StreamLifetime::temporary,
                                                      StreamDirectory::data, logFailure),
                  nullptr);
    }
    EXPECT_EQ(Logged(), L"[CStreamLoadMgr::get_stream_overwriteIfExists] FAILED. filepath:/images/none.png\n");
}

// Covers the empty path, a bare slash and a file that does not exist. The overwriting call is
// asked to log failures, yet an empty path stays silent even there.
TEST_F(StreamCacheTest, EmptyPathOrMissingFileGivesNothing) {
    EXPECT_EQ(Get(L""), nullptr);
    EXPECT_EQ(Get(L"/"), nullptr);
    EXPECT_EQ(Get(L"/images/none.png"), nullptr);
    EXPECT_EQ(
        loader.get_stream_overwriteIfExists(NFilepath(L""), StreamLifetime::temporary, StreamDirectory::data, true),
        nullptr);
    EXPECT_EQ(Logged(), L"") << "the caller reports";
}

TEST_F(StreamCacheTest, ByteCountAndDump) {
    loader.LogCachedStreams();
    EXPECT_EQ(Logged(), L"[NStream::content] empty\n");
    EXPECT_EQ(loader.GetCachedStreamBytes(), 0u);

    const auto held = Get(L"/images/bg.png");
    project.Write("Data/Images/b.png", "123");
    Get(L"/images/b.png");
    // The count adds up content sizes: "first" has 5 bytes and "123" has 3.
    EXPECT_EQ(loader.GetCachedStreamBytes(), 5u + 3u);
    loader.LogCachedStreams();
    // Stored because reading the log empties it and two lines have to be found in it.
    const std::wstring logged = Logged();
    // Two owners, the cache and held; b.png below has the cache alone.
    EXPECT_TRUE(Contains(logged, L"[NStream::content] name:'/images/bg.png' use_count:2\n"));
    EXPECT_TRUE(Contains(logged, L"[NStream::content] name:'/images/b.png' use_count:1\n"));
}

TEST_F(StreamCacheTest, NeedsNoFetchOutsideThePackedFolders) {
    struct Case {
        const char* name;
        RunMode runMode;
        bool gameplay;
        const wchar_t* path;
        bool direct;
    } const cases[] = {
        {"SettingsInGameplay", RunMode::application, true, L"/config/settings.xml", true},
        {"SaveDataOutsideGameplay", RunMode::before_init, false, L"/savedata/global0.xml", true},
        {"SaveDataInRunModeThree", RunMode::no_managers, false, L"/savedata/global0.xml", true},
        {"ImageInGameplay", RunMode::before_init, true, L"/images/a.png", false},
        {"ImageInTheApplication", RunMode::application, false, L"/images/a.png", false},
        {"ImageOutsideGameplay", RunMode::editor, false, L"/images/a.png", false},
        {"TestDataInRunModeThree", RunMode::no_managers, false, L"/x/test_data/a.png", false},
        {"TestDataInOtherModes", RunMode::application, true, L"/x/test_data/a.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call takes only a path and reads the mode from these shared variables, so both are
        // set anew for each case.
        CoreHelper::CoreVars().runMode = c.runMode;
        CoreHelper::CoreVars().gameplaymode = c.gameplay;
        EXPECT_EQ(loader.NeedsNoFetch(c.path), c.direct);
    }
}

}  // namespace
}  // namespace tdl
