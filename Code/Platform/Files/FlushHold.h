#pragma once

#include <cstddef>
#include <string>

namespace tdl::platform {

// While a hold lives, the atomic writes that would flush to the disk at once (from any
// thread) leave that to the hold, which flushes each file written, and its folder, once
// when it ends. A first start-up writes the settings file several times as it adds
// defaults, and a flush waits on the disk for about a millisecond: only the last content
// needs to reach it. Every reader still sees each write complete. A hold takes only files
// that did not exist when it began, so what a power cut during it may lose is what was
// written since it began, never an older file. Holds nest: the outermost one flushes.
class FlushHold {
public:
    FlushHold();
    ~FlushHold();
    FlushHold(const FlushHold&) = delete;
    FlushHold& operator=(const FlushHold&) = delete;

    // Whether a hold is open now.
    static bool Active();
    // Hands a file just written to the open hold; false when no hold is open any more, or
    // when memory ran out as it was noted (its writer then flushes it itself).
    static bool Take(const std::string& path);
    // Whether the open hold has taken the file.
    static bool Holds(const std::string& path);
    // The files the open holds will flush.
    static std::size_t Waiting();
};

}  // namespace tdl::platform
