#pragma once

#include <cstddef>
#include <string>

namespace tdl::platform {

// While a hold lives, the atomic writes that would flush to the disk at once (from any
// thread) leave that to the hold, which flushes each file written, and its folder, once
// when it ends. The start-up writes the settings file several times as it adds defaults,
// and a flush waits on the disk for about a millisecond: only the last content needs to
// reach it. Every reader still sees each write complete; what a power cut during the hold
// may lose is what was written since it began. Holds nest: the outermost one flushes.
class FlushHold {
public:
    FlushHold();
    ~FlushHold();
    FlushHold(const FlushHold&) = delete;
    FlushHold& operator=(const FlushHold&) = delete;

    // Whether a hold is open now.
    static bool Active();
    // Hands a file just written to the open hold; false when no hold is open any more.
    static bool Take(const std::string& path);
    // The files the open holds will flush.
    static std::size_t Waiting();
};

}  // namespace tdl::platform
