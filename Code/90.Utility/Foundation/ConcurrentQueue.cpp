/*
 * Workers sleep on one condition variable and take tasks from the front of a deque guarded by the
 * mutex. Stopping queues a last task that sets the stop flag, waits for it, then wakes and joins
 * the workers. Restart then starts the same number of threads again.
 */
#include "90.Utility/Foundation/ConcurrentQueue.h"

#include "Platform/Debug/Debugger.h"

namespace tdl {

ConcurrentQueue::ConcurrentQueue(std::string name, int threadCount)
    : _name(std::move(name)), _threadCount(threadCount) {
    StartThreads();
}

ConcurrentQueue::~ConcurrentQueue() { Stop(); }

void ConcurrentQueue::StartThreads() {
    std::lock_guard lock(_mutex);
    for (int i = 0; i < _threadCount; ++i) _threads.emplace_back([this] { WorkerLoop(); });
}

void ConcurrentQueue::WorkerLoop() {
    while (!_stopped) {
        std::function<void()> task;
        {
            std::unique_lock lock(_mutex);
            _wakeUp.wait(lock, [this] { return _stopped || !_tasks.empty(); });
            // The flag wins over waiting tasks: whatever is still queued stays in the deque.
            if (_stopped) return;
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        // Runs without the lock, so a task may itself push, and other workers can take tasks
        // meanwhile.
        task();
    }
}

bool ConcurrentQueue::Is_Processing() const {
    std::lock_guard lock(_mutex);
    return !_stopped && !_threads.empty();
}

std::future<void> ConcurrentQueue::Push(std::function<void()> task) {
    if (!task || !Is_Processing()) return {};
    // std::function needs a copyable callable and a promise can only be moved, hence the shared
    // pointer.
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> result = promise->get_future();
    {
        std::lock_guard lock(_mutex);
        _tasks.emplace_back([task = std::move(task), promise] {
            task();
            promise->set_value();
        });
    }
    _wakeUp.notify_one();
    return result;
}

void ConcurrentQueue::Clear() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(_mutex);
        dropped.swap(_tasks);
    }
    // The dropped wrappers release their promises here, outside the lock, which wakes
    // anybody waiting on them with a broken promise.
}

void ConcurrentQueue::Stop() {
    if (_stopped) return;
    StopAfterQueuedTasks();
}

void ConcurrentQueue::Clear_And_Stop() {
    if (_stopped) return;
    Clear();
    StopAfterQueuedTasks();
}

void ConcurrentQueue::StopAfterQueuedTasks() {
    bool hasThreads = false;
    {
        std::lock_guard lock(_mutex);
        hasThreads = !_threads.empty();
    }
    if (!hasThreads) {
        // Nothing could ever run the stop task: a queue without workers just stops.
        _stopped = true;
        return;
    }
    // Tasks leave from the front, so those queued earlier have all been taken when this one runs.
    std::future<void> done = Push([this] { _stopped = true; });
    if (done.valid()) done.wait();
    {
        // Set under the mutex, so that no worker can test the flag, miss the notification and then
        // sleep for good.
        std::lock_guard lock(_mutex);
        _stopped = true;
    }
    _wakeUp.notify_all();
    // Joined without the lock, which a waking worker needs before it can leave its wait.
    for (auto& thread : _threads) thread.join();
    bool leftOver = false;
    {
        std::lock_guard lock(_mutex);
        _threads.clear();
        leftOver = !_tasks.empty();
    }
    if (leftOver) platform::BreakIfDebuggerAttached();
}

void ConcurrentQueue::Restart() {
    {
        std::lock_guard lock(_mutex);
        if (!_stopped || !_threads.empty()) platform::BreakIfDebuggerAttached();
    }
    // Reset before the threads start, or they would leave their loop at once.
    _stopped = false;
    StartThreads();
}

}  // namespace tdl
