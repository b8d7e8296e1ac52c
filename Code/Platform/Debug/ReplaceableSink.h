#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace tdl::platform {

// A process-wide output function that tests (and later the window host) replace. The
// function is called outside the lock, so a sink may be slow or write from any thread. A
// replacement returns only once no call of the function it replaces is still running: the
// one who replaces it may then destroy whatever that function writes into, while the log
// writer thread was in the middle of writing a line.
template <class Function>
class ReplaceableSink {
public:
    // Calls the installed function with `args`; false, calling nothing, when none is.
    template <class... Args>
    bool Call(Args&&... args) {
        std::shared_ptr<Installed> installed;
        {
            std::lock_guard lock(_mutex);
            if (!_installed) return false;
            installed = _installed;
            ++installed->running;
        }
        struct Finish {
            ReplaceableSink& sink;
            Installed& installed;
            ~Finish() {
                std::lock_guard lock(sink._mutex);
                if (--installed.running == 0) sink._callEnded.notify_all();
            }
        } finish{*this, *installed};
        installed->function(std::forward<Args>(args)...);
        return true;
    }

    // Installs `replacement` (an empty function for none) and returns the function it
    // replaces, after its last running call has ended. A function must not replace the
    // sink that is calling it: it would wait for itself.
    Function Replace(Function replacement) {
        std::unique_lock lock(_mutex);
        std::shared_ptr<Installed> previous =
            std::exchange(_installed, replacement ? std::make_shared<Installed>(std::move(replacement)) : nullptr);
        if (!previous) return Function{};
        _callEnded.wait(lock, [&] { return previous->running == 0; });
        return std::move(previous->function);
    }

private:
    struct Installed {
        explicit Installed(Function installed) : function(std::move(installed)) {}
        Function function;
        int running = 0;
    };

    std::mutex _mutex;
    std::condition_variable _callEnded;
    std::shared_ptr<Installed> _installed;
};

}  // namespace tdl::platform
