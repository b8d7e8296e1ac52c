#pragma once

#include <mutex>
#include <utility>

namespace tdl::platform {

// A process-wide output function that tests (and later the window host) replace. The
// function is copied out under the lock and called outside it, so a sink may be slow or
// write from any thread without holding up a replacement.
template <class Function>
class ReplaceableSink {
public:
    Function Current() const {
        std::lock_guard lock(_mutex);
        return _function;
    }

    // Installs `replacement` and returns the function it replaces.
    Function Replace(Function replacement) {
        std::lock_guard lock(_mutex);
        return std::exchange(_function, std::move(replacement));
    }

private:
    mutable std::mutex _mutex;
    Function _function;
};

}  // namespace tdl::platform
