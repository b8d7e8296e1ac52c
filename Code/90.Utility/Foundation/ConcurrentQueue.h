#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tdl {

// Runs tasks on worker threads of its own, in the order they were queued. The log manager
// ("logmgr", one thread) and the stream loader ("CStreamLoadMgr") each own one.
//
// Push/Clear/Is_Processing may be called from any thread; Stop, Clear_And_Stop, Restart
// and the destructor must not be called from one of the queue's own workers.
class ConcurrentQueue {
public:
    ConcurrentQueue(std::string name, int threadCount);
    ~ConcurrentQueue();
    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

    // The future is ready once the task has run. A refused task (empty, or the queue is not
    // processing) gives an invalid future (`valid()` false) that must not be waited on.
    std::future<void> Push(std::function<void()> task);

    bool Is_Processing() const;

    // Drops the tasks that have not started; their futures report a broken promise.
    void Clear();

    // Runs every task queued so far, then stops and joins the workers.
    void Stop();

    // Drops the waiting tasks instead of running them, then stops like Stop().
    void Clear_And_Stop();

    // Starts the workers of a stopped queue again.
    void Restart();

    const std::string& Name() const { return _name; }

private:
    void StartThreads();
    void StopAfterQueuedTasks();
    void WorkerLoop();

    std::string _name;
    std::vector<std::thread> _threads;
    int _threadCount;
    std::deque<std::function<void()>> _tasks;
    std::atomic<bool> _stopped{false};
    std::condition_variable _wakeUp;
    mutable std::mutex _mutex;
};

}  // namespace tdl
