/*
 * Checks the order in which ConcurrentQueue runs its tasks and what becomes of those that are
 * dropped or refused. Push hands back a future, which is invalid when the task was refused. Tests
 * that need a task to be waiting use one worker and a Gate: push the blocker, wait until it is
 * entered, push the next task, then open the gate. Flags written by tasks are read after a stop or
 * a wait on the future.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "90.Utility/Foundation/ConcurrentQueue.h"

namespace tdl {
namespace {

using namespace std::chrono_literals;

// Holds the single worker inside a task until released, so tests can queue behind it.
class Gate {
public:
    // The returned task keeps a pointer to this Gate, so the Gate must outlive its run. The wait
    // tests _open, so an Open that comes first is not missed.
    std::function<void()> Blocker() {
        return [this] {
            std::unique_lock lock(_mutex);
            _entered = true;
            _cv.notify_all();
            _cv.wait(lock, [this] { return _open; });
        };
    }
    // Once this returns, a single worker is held, and whatever is pushed next has to wait behind
    // it.
    void WaitEntered() {
        std::unique_lock lock(_mutex);
        _cv.wait(lock, [this] { return _entered; });
    }
    void Open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _cv.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _entered = false;
    bool _open = false;
};

TEST(ConcurrentQueue, RunsTasksInOrderAndStopRunsTheBacklog) {
    ConcurrentQueue queue("test", 1);
    // Needs no lock, since one worker does all the writing and Stop comes before the reading. It
    // is also destroyed before the queue, so no task may be left by then.
    std::vector<int> ran;
    for (int i = 0; i < 50; ++i) queue.Push([&ran, i] { ran.push_back(i); });
    queue.Stop();
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_FALSE(queue.Is_Processing());
}

TEST(ConcurrentQueue, FutureIsReadyOnceTheTaskRan) {
    ConcurrentQueue queue("test", 2);
    std::atomic<bool> ran{false};
    auto done = queue.Push([&] { ran = true; });
    ASSERT_TRUE(done.valid());
    done.wait();
    EXPECT_TRUE(ran);
}

TEST(ConcurrentQueue, RefusedPushesGiveInvalidFutures) {
    ConcurrentQueue queue("test", 1);
    EXPECT_FALSE(queue.Push(nullptr).valid());
    queue.Stop();
    bool ran = false;
    EXPECT_FALSE(queue.Push([&] { ran = true; }).valid());
    queue.Stop();  // a second Stop does nothing
    EXPECT_FALSE(ran);
}

TEST(ConcurrentQueue, ClearAndStopDropsTheWaitingTasks) {
    ConcurrentQueue queue("test", 1);
    Gate gate;
    queue.Push(gate.Blocker());
    gate.WaitEntered();
    bool ran = false;
    auto dropped = queue.Push([&] { ran = true; });
    // The worker is still held when Clear_And_Stop is called below, so another thread has to open
    // the gate. The pause lets the clearing happen first; otherwise the freed worker could take
    // the second task.
    std::thread opener([&] {
        std::this_thread::sleep_for(20ms);
        gate.Open();
    });
    queue.Clear_And_Stop();
    opener.join();
    EXPECT_FALSE(ran);
    EXPECT_THROW(dropped.get(), std::future_error);  // broken promise
}

TEST(ConcurrentQueue, ClearLetsTheRunningTaskFinishAndReleasesWaiters) {
    ConcurrentQueue queue("test", 1);
    Gate gate;
    bool firstFinished = false;
    queue.Push([&, blocker = gate.Blocker()] {
        blocker();
        firstFinished = true;
    });
    gate.WaitEntered();
    bool secondRan = false;
    auto second = queue.Push([&] { secondRan = true; });
    queue.Clear();
    // Asked while the gate is still closed, so the task cannot have run and only Clear can have
    // made the future ready.
    EXPECT_EQ(second.wait_for(0s), std::future_status::ready);  // released at once
    gate.Open();
    queue.Stop();
    EXPECT_TRUE(firstFinished);
    EXPECT_FALSE(secondRan);
}

TEST(ConcurrentQueue, RestartStartsAStoppedQueueAgain) {
    ConcurrentQueue queue("test", 1);
    queue.Stop();
    queue.Restart();
    EXPECT_TRUE(queue.Is_Processing());
    bool ran = false;
    queue.Push([&] { ran = true; }).wait();
    EXPECT_TRUE(ran);
}

TEST(ConcurrentQueue, QueueWithoutThreadsRefusesEveryPushAndKeepsNoTask) {
    auto queue = std::make_unique<ConcurrentQueue>("none", 0);
    EXPECT_FALSE(queue->Is_Processing());
    // The task holds a copy of this pointer, so a use count of 1 shows that the queue kept no copy
    // of the task.
    const auto held = std::make_shared<int>(0);
    EXPECT_FALSE(queue->Push([held] { ++*held; }).valid());
    EXPECT_EQ(held.use_count(), 1) << "a refused task is released at once";
    queue->Stop();
    queue->Clear_And_Stop();
    EXPECT_FALSE(queue->Is_Processing());
    queue.reset();
    EXPECT_EQ(*held, 0);
}

TEST(ConcurrentQueue, TaskMayPushOntoItsOwnQueue) {
    ConcurrentQueue queue("test", 1);
    std::promise<void> inner;
    auto innerDone = inner.get_future();
    // The inner push comes from the worker itself, so a queue that held its lock while running a
    // task would hang here. The five seconds bound the wait below.
    queue.Push([&] { queue.Push([&] { inner.set_value(); }); });
    EXPECT_EQ(innerDone.wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace tdl
