/*
 * Exercises background fetching of resource streams: a trigger answers ready, pending, failed or
 * not_applicable, and the tests check what gets read, which thread runs the callback and what is
 * logged. The first fixture sets up a core with one story state, writes small images and starts a
 * loader that counts its reads. Where timing matters, a test holds the worker inside a callback,
 * queues or checks things meanwhile, and then lets it go. Results of background work are looked at
 * only after waiting for idle or stopping the worker. The second fixture runs the same fetches
 * through the loader's holder, where each answer becomes an optional command result.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/VNState.h"
#include "LoaderTestBase.h"

namespace tdl {
namespace {

// Counts the files it reads.
class CountingLoader : public CStreamLoadMgr {
public:
    CountingLoader() : CStreamLoadMgr(1) {}
    std::shared_ptr<NStream> load_stream(const NFilepath& path, const StreamDirectory& directory) override {
        // Counted before the base class reads, so an attempt on a missing file counts as well.
        ++loads;
        return CStreamLoadMgr::load_stream(path, directory);
    }
    // Atomic because both the worker and the test thread load streams, and the tests read the
    // count.
    std::atomic<int> loads{0};
};

// The running game (gameplay mode, a story state) on a project with a few images.
class StreamFetchTest : public test::LoaderTestBase {
protected:
    void SetUp() override {
        LoaderTestBase::SetUp();
        // The story state must be there before anything is triggered: without one, a trigger
        // answers failed.
        CoreMgr::Create(&app).vnstates.push_back(std::make_shared<VNState>());
        project.Write("Data/Images/a.png", "a");
        project.Write("Data/Images/b.png", "b");
        project.Write("Data/Images/gate.png", "gate");
        ASSERT_TRUE(InitOn(loader));
        // Drops what Init logged, so that tests can compare the whole log with an exact text.
        Logged();
    }
    void TearDown() override {
        // The worker goes first, while the core and the story state its callbacks may use still
        // exist. Some tests have stopped it already, so StopWorker has to bear a second call.
        loader.StopWorker();
        CoreMgr::Destroy();
        LoaderTestBase::TearDown();
    }

    // Paths count from the data directory and match in any case: "/images/a.png" finds
    // Data/Images/a.png. The result tells whether the callback was dealt with now or is left to
    // the worker.
    FetchResult Trigger(const wchar_t* path, const std::function<void()>& onReady = {}) {
        return loader.TriggerFetchResource_IfNeeded(NFilepath(path), onReady, StreamLifetime::temporary,
                                                    StreamDirectory::data);
    }

    bool WaitIdle() { return WaitUntilIdle(loader); }

    // Holds the worker in a callback until Open(), so that later triggers stay queued.
    void CloseGate() {
        // The callback holds a shared_future because std::function needs a copyable callable and a
        // plain future can only be moved. A promise gives out its future once, so a test can close
        // the gate only once. The gate costs one read, which the load counts of the tests using it
        // include.
        ASSERT_EQ(Trigger(L"/images/gate.png", [opened = gate.get_future().share()] { opened.wait(); }),
                  FetchResult::pending);
    }
    // A test that closed the gate must get here before TearDown, since the stop there waits for
    // the callback still held. A second call would throw, as the promise is already set.
    void Open() { gate.set_value(); }

    bool Cached(const wchar_t* path) { return loader.find_cached_stream(NFilepath(path)) != nullptr; }

    // Stops the worker from another thread, as a tear-down does while the worker is held:
    // `whileStopping` runs once the stop has been asked for, then `letGo` lets the worker on.
    void StopWorkerWhileHeld(const std::function<void()>& whileStopping, const std::function<void()>& letGo) {
        // StopWorker does not return while a callback is held, so calling it on the test thread
        // would block before letGo could run. The join comes last for the same reason.
        std::thread stopper([this] { loader.StopWorker(); });
        whileStopping();
        letGo();
        stopper.join();
    }
    // A fetch either ran whole or not at all, and nothing stays pending.
    void ExpectAfterTheStop(bool fetched) {
        // With the worker gone, only a cached stream can still answer ready. A path that is not
        // cached gets not_applicable rather than pending, because no worker is left to fetch it.
        EXPECT_EQ(Cached(L"/images/a.png"), fetched);
        EXPECT_TRUE(loader.IsFetchIdle());
        EXPECT_EQ(Trigger(L"/images/a.png"), fetched ? FetchResult::ready : FetchResult::not_applicable);
    }
    // Waits with a limit, so that a sign that never comes fails the test instead of hanging it. It
    // returns as soon as the sign is given; the 60 seconds are only the upper bound.
    static bool ReadySoon(std::future<void> sign) {
        return sign.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    }

    // Declared before the loader, so it is destroyed after it. CoreMgr gets its address in SetUp
    // and is destroyed in TearDown, while this object still lives.
    HostApp app{RunMode::application};
    CountingLoader loader;
    std::promise<void> gate;
};

TEST_F(StreamFetchTest, BackgroundFetchCachesThenRunsTheCallbackOnTheWorker) {
    // The callback writes these plain locals on the worker; the test reads them only after
    // WaitIdle.
    std::thread::id ranOn;
    bool cachedBeforeCallback = false;
    EXPECT_EQ(Trigger(L"/images/a.png",
                      [&] {
                          ranOn = std::this_thread::get_id();
                          cachedBeforeCallback = Cached(L"/images/a.png");
                      }),
              FetchResult::pending);
    ASSERT_TRUE(WaitIdle());
    // A default-made id stands for no thread, so this proves that the callback ran at all before
    // the next check asks where.
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(cachedBeforeCallback);
    EXPECT_EQ(Logged(), L"[TriggerFetchResource_IfNeeded] success. filepath: '/images/a.png'\n");

    // Now cached: ready at once, the callback runs on the calling thread.
    EXPECT_EQ(Trigger(L"/images/a.png", [&] { ranOn = std::this_thread::get_id(); }), FetchResult::ready);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // Two triggers, one read: the second was answered from the cache.
    EXPECT_EQ(loader.loads, 1);
}

// The failure of a background read is the asking line's: its next trigger fails with the
// reason, without reading again; the trigger after that reads the file anew.
TEST_F(StreamFetchTest, AFailedFetchFailsTheTriggerThatWaitedAndIsReadAgainAfter) {
    EXPECT_EQ(Trigger(L"/images/missing.png"), FetchResult::pending);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Logged(), L"[TriggerFetchResource_IfNeeded] FAILED. filepath:'/images/missing.png'\n");
    bool ran = false;
    EXPECT_EQ(Trigger(L"/images/missing.png", [&] { ran = true; }), FetchResult::failed);
    // The reason is logged by the trigger that reports the failure. The worker's own line above
    // named only the path.
    EXPECT_EQ(Logged(), L"failed to load: '/images/missing.png': the file is missing\n");
    EXPECT_FALSE(ran);
    EXPECT_EQ(loader.loads, 1) << "no retry";

    EXPECT_EQ(Trigger(L"/images/missing.png"), FetchResult::pending);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(loader.loads, 2);
}

// The gate makes this certain: with a free worker, a.png could be read between the two triggers
// and the second would answer ready.
TEST_F(StreamFetchTest, DuplicateTriggersQueueOneFetch) {
    CloseGate();
    EXPECT_EQ(Trigger(L"/images/a.png"), FetchResult::pending);
    EXPECT_EQ(Trigger(L"/images/a.png"), FetchResult::pending);
    EXPECT_FALSE(loader.IsFetchIdle());
    Open();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(loader.loads, 2) << "the gate and one read of a.png";
}

TEST_F(StreamFetchTest, PathCachedMeanwhileIsNotReadAgainNorReplaced) {
    CloseGate();
    bool ran = false;
    EXPECT_EQ(Trigger(L"/images/a.png", [&] { ran = true; }), FetchResult::pending);
    // Loads and caches a.png on the test thread while its fetch waits behind the gate. When the
    // worker reaches that fetch it finds the stream, skips the read and still runs the callback.
    const auto cached =
        loader.get_stream(NFilepath(L"/images/a.png"), StreamLifetime::temporary, StreamDirectory::data);
    ASSERT_TRUE(cached);
    Open();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(ran);
    EXPECT_EQ(loader.loads, 2) << "the gate and get_stream; the fetch read nothing";
    // Compares pointers: the cache must still hold the very stream that get_stream handed out, not
    // an equal copy.
    EXPECT_EQ(loader.find_cached_stream(NFilepath(L"/images/a.png")), cached);
}

TEST_F(StreamFetchTest, PendingUntilTheCallbackHasFinished) {
    // Two signs frame the callback: inCallback tells that it has begun, release lets it end.
    // Between them the loader's state stands still, so the checks cannot race with the worker.
    std::promise<void> inCallback;
    std::promise<void> release;
    EXPECT_EQ(Trigger(L"/images/a.png",
                      [&, finish = release.get_future().share()] {
                          inCallback.set_value();
                          finish.wait();
                      }),
              FetchResult::pending);
    inCallback.get_future().wait();
    EXPECT_TRUE(Cached(L"/images/a.png"));
    EXPECT_FALSE(loader.IsFetchIdle()) << "the stream is cached but the callback still runs";
    release.set_value();
    EXPECT_TRUE(WaitIdle());
}

// A callback that builds a resource counts its memory, which may release unused
// resources: the loader holds none of its locks while a callback runs.
TEST_F(StreamFetchTest, CallbacksMayReleaseUnusedStreams) {
    // The same callback is tried on each route that can run one: on the worker, on the calling
    // thread for a cached stream, and on the calling thread for a direct read outside gameplay.
    auto release = [this] { loader.ReleaseUnusedStreams(false); };
    EXPECT_EQ(Trigger(L"/images/a.png", release), FetchResult::pending);
    ASSERT_TRUE(WaitIdle());
    // Puts b.png in the cache and keeps it in use, so the next trigger answers ready at once
    // instead of queueing.
    const auto held = loader.get_stream(NFilepath(L"/images/b.png"), StreamLifetime::temporary, StreamDirectory::data);
    EXPECT_EQ(Trigger(L"/images/b.png", release), FetchResult::ready);
    CoreHelper::CoreVars().gameplaymode = false;
    EXPECT_EQ(Trigger(L"/images/gate.png", release), FetchResult::ready);
}

// These answers are settled before any read, and none of them logs or runs the callback. Ready
// therefore does not promise that the callback ran: an empty path answers ready and leaves it
// uncalled.
TEST_F(StreamFetchTest, AnswersBeforeAnyFetch) {
    bool ran = false;
    auto callback = [&] { ran = true; };
    EXPECT_EQ(Trigger(L"", callback), FetchResult::ready);
    EXPECT_EQ(Trigger(L"/config/settings.xml", callback), FetchResult::not_applicable);
    EXPECT_FALSE(ran);
    CoreMgr::GetInstance().vnstates.clear();
    EXPECT_EQ(Trigger(L"/images/a.png", callback), FetchResult::failed) << "no story state yet";
    EXPECT_FALSE(ran);
    EXPECT_EQ(Logged(), L"");
    EXPECT_EQ(loader.loads, 0);
}

TEST_F(StreamFetchTest, OutsideGameplayTheFileIsReadAtOnce) {
    // Leaves a recorded failure behind, which the next trigger of this path would normally report.
    EXPECT_EQ(Trigger(L"/images/missing.png"), FetchResult::pending);
    ASSERT_TRUE(WaitIdle());
    Logged();
    CoreHelper::CoreVars().gameplaymode = false;
    std::thread::id ranOn;
    EXPECT_EQ(Trigger(L"/images/a.png", [&] { ranOn = std::this_thread::get_id(); }), FetchResult::ready);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(Cached(L"/images/a.png"));
    EXPECT_EQ(Trigger(L"/images/none.png"), FetchResult::failed);
    EXPECT_EQ(Logged(), L"failed to load: '/images/none.png': the file is missing\n");

    // Direct mode forgot the earlier failure and does not record its own.
    CoreHelper::CoreVars().gameplaymode = true;
    // Pending is the proof for both paths: a failure still on record would have answered failed at
    // once.
    EXPECT_EQ(Trigger(L"/images/missing.png"), FetchResult::pending);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Trigger(L"/images/none.png"), FetchResult::pending);
    ASSERT_TRUE(WaitIdle());
}

TEST_F(StreamFetchTest, AfterTheWorkerStopsTriggersLoadNothing) {
    loader.StopWorker();
    EXPECT_EQ(Trigger(L"/images/a.png"), FetchResult::not_applicable);
    const std::wstring logged = Logged();
    EXPECT_TRUE(Contains(logged, L"FAILED CHECK: _concurrent_queue.Is_Processing() \n"));
    EXPECT_TRUE(Contains(logged, L"FUNCTION:TriggerFetchResource_IfNeeded"));
    EXPECT_TRUE(loader.IsFetchIdle());
    // Stopping ends only the background fetches; get_stream still loads the file.
    EXPECT_TRUE(loader.get_stream(NFilepath(L"/images/a.png"), StreamLifetime::temporary, StreamDirectory::data));
}

// A fetch dropped when the worker stops is no longer pending, so nothing waits for it.
TEST_F(StreamFetchTest, AFetchStillQueuedWhenTheWorkerStopsIsDropped) {
    // Its callback goes with the dropped task: the sign that the stop has dropped it.
    struct DropSign {
        // Runs when the last copy of the shared pointer goes, which is when the queued callback
        // holding it is destroyed.
        ~DropSign() { dropped.set_value(); }
        std::promise<void> dropped;
    };
    auto sign = std::make_shared<DropSign>();
    // Taken now, because the test gives up its own pointer to the sign further down.
    std::future<void> dropped = sign->dropped.get_future();
    CloseGate();
    std::atomic<bool> ran{false};
    EXPECT_EQ(Trigger(L"/images/a.png", [&ran, sign] { ran = true; }), FetchResult::pending);
    // Without this the test itself would keep the sign alive, and waiting for the drop would run
    // into the time limit.
    sign.reset();
    bool droppedBeforeTheGateOpened = false;
    // The drop is awaited with the gate still closed. The worker cannot have reached the fetch by
    // then, so only the stop can have destroyed its callback.
    StopWorkerWhileHeld([&] { droppedBeforeTheGateOpened = ReadySoon(std::move(dropped)); }, [this] { Open(); });
    ASSERT_TRUE(droppedBeforeTheGateOpened);
    EXPECT_FALSE(ran);
    ExpectAfterTheStop(false);
}

TEST_F(StreamFetchTest, AFetchRunningWhenTheWorkerStopsEndsWhole) {
    std::promise<void> entered;
    std::promise<void> release;
    bool ran = false;
    EXPECT_EQ(Trigger(L"/images/a.png",
                      [&, finish = release.get_future().share()] {
                          entered.set_value();
                          finish.wait();
                          ran = true;
                      }),
              FetchResult::pending);
    // The stop may begin only once the callback has been entered; a fetch still in the queue would
    // be dropped instead. The result is asserted after the stop, because returning here would
    // leave the callback using locals that are gone.
    const bool started = ReadySoon(entered.get_future());
    StopWorkerWhileHeld([] {}, [&] { release.set_value(); });
    ASSERT_TRUE(started);
    EXPECT_TRUE(ran);
    ExpectAfterTheStop(true);
}

// Reading between frames: what a frame asks for stays pending through the frame, however fast
// the worker, and is read when the frame ends, in the order asked; the next frame finds it
// cached. A stop before the frame's end drops what it asked for.
TEST_F(StreamFetchTest, BetweenFramesAFrameAsksAndItsEndReads) {
    // The frame asks for b, a and b again. The repeat adds nothing, so its end logs b then a and
    // counts two loads.
    loader.ReadBetweenFrames();
    EXPECT_EQ(Trigger(L"/images/b.png"), FetchResult::pending);
    EXPECT_EQ(Trigger(L"/images/a.png"), FetchResult::pending);
    EXPECT_EQ(Trigger(L"/images/b.png"), FetchResult::pending);
    EXPECT_FALSE(loader.IsFetchIdle());
    EXPECT_EQ(loader.loads, 0);
    EXPECT_EQ(Logged(), L"");

    ASSERT_TRUE(loader.ReadFrameFetches(std::chrono::seconds(60)));
    EXPECT_EQ(Logged(),
              L"[TriggerFetchResource_IfNeeded] success. filepath: '/images/b.png'\n"
              L"[TriggerFetchResource_IfNeeded] success. filepath: '/images/a.png'\n");
    EXPECT_EQ(loader.loads, 2);
    EXPECT_EQ(Trigger(L"/images/a.png"), FetchResult::ready);

    EXPECT_EQ(Trigger(L"/images/gate.png"), FetchResult::pending);
    // The stop empties the frame's list, so the ReadFrameFetches below has nothing to read and
    // still answers true, with the count left at two.
    loader.StopWorker();
    EXPECT_TRUE(loader.IsFetchIdle());
    EXPECT_TRUE(loader.ReadFrameFetches(std::chrono::seconds(60)));
    EXPECT_FALSE(Cached(L"/images/gate.png"));
    EXPECT_EQ(loader.loads, 2);
}

TEST(FetchResultToCommandResult, Mapping) {
    EXPECT_EQ(FetchResultToCommandResult(FetchResult::ready), std::nullopt);
    EXPECT_EQ(FetchResultToCommandResult(FetchResult::not_applicable), std::nullopt);
    EXPECT_EQ(FetchResultToCommandResult(FetchResult::pending), CommandResult::wait_threaded_fetch);
    EXPECT_EQ(FetchResultToCommandResult(FetchResult::failed), CommandResult::failed);
    // A value outside the known answers counts as a failure, not as a reason to wait or go on.
    EXPECT_EQ(FetchResultToCommandResult(static_cast<FetchResult>(9)), CommandResult::failed);
}

// The adapters reach the loader through its holder.
class CommandAdapterTest : public test::LoaderTestBase {
protected:
    void SetUp() override {
        LoaderTestBase::SetUp();
        CoreMgr::Create(&app).vnstates.push_back(std::make_shared<VNState>());
        // Each image holds its own name, as an empty file would read as a missing one.
        for (const char* name : {"a", "b", "c"}) project.Write(std::string("Data/Images/") + name + ".png", name);
        CStreamLoadMgr::Create(std::uint8_t{1});
        ASSERT_TRUE(InitOn(CStreamLoadMgr::GetInstance()));
    }
    // Undoes SetUp in reverse: the worker stops before its loader is destroyed, and the core
    // outlives both.
    void TearDown() override {
        CStreamLoadMgr::GetInstance().StopWorker();
        CStreamLoadMgr::Destroy();
        CoreMgr::Destroy();
        LoaderTestBase::TearDown();
    }

    static std::optional<CommandResult> ForCommand(std::vector<NFilepath> paths) {
        return CStreamLoadMgr::TriggerFetchResources_ForCommand(paths, StreamLifetime::temporary,
                                                                StreamDirectory::data);
    }
    static bool WaitIdle() { return WaitUntilIdle(CStreamLoadMgr::GetInstance()); }

    HostApp app{RunMode::application};
};

// Asking again is how a caller learns the outcome: the first ask says wait, and after the fetch
// the same call gives nullopt for a.png and failed for none.png.
TEST_F(CommandAdapterTest, OnePath) {
    auto one = [](const wchar_t* path) {
        return CStreamLoadMgr::TriggerFetchResource_ForCommand(NFilepath(path), StreamLifetime::temporary,
                                                               StreamDirectory::data);
    };
    EXPECT_EQ(one(L"/images/a.png"), CommandResult::wait_threaded_fetch);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(one(L"/images/a.png"), std::nullopt);
    EXPECT_EQ(one(L"/images/none.png"), CommandResult::wait_threaded_fetch);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(one(L"/images/none.png"), CommandResult::failed);
}

TEST_F(CommandAdapterTest, PathLists) {
    EXPECT_EQ(ForCommand({NFilepath(L"/images/a.png"), NFilepath(L"/config/settings.xml")}), std::nullopt)
        << "a path needing no fetch ends the list, even after a pending one";
    // The list answered nullopt, yet its first path had already been queued. Waiting here has
    // a.png cached for the lists below.
    ASSERT_TRUE(WaitIdle());
    // Records a failure for none.png, which the next list then meets in its middle.
    EXPECT_EQ(ForCommand({NFilepath(L"/images/none.png")}), CommandResult::wait_threaded_fetch);
    ASSERT_TRUE(WaitIdle());

    EXPECT_EQ(ForCommand({NFilepath(L"/images/a.png"), NFilepath(L"/images/none.png"), NFilepath(L"/images/b.png")}),
              CommandResult::failed);
    EXPECT_TRUE(CStreamLoadMgr::GetInstance().IsFetchIdle()) << "the path after the failed one is not triggered";

    // A pending path does not end the list: a.png is cached, and b.png and c.png are both queued
    // by this call. One wait is therefore enough for the list after it.
    EXPECT_EQ(ForCommand({NFilepath(L"/images/a.png"), NFilepath(L"/images/b.png"), NFilepath(L"/images/c.png")}),
              CommandResult::wait_threaded_fetch);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ForCommand({NFilepath(L"/images/b.png"), NFilepath(L"/images/c.png")}), std::nullopt);
    EXPECT_EQ(ForCommand({}), std::nullopt);
}

}  // namespace
}  // namespace tdl
