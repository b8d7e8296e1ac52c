/*
 * Reads the kernel's status of this process to learn whether it is traced, and raises a trap only
 * then.
 */
#include "Platform/Debug/Debugger.h"

#include <csignal>
#include <fstream>
#include <string>

namespace tdl::platform {

bool IsDebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = "TracerPid:";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        for (std::size_t i = key.size(); i < line.size(); ++i) {
            // One non-zero digit is enough: "0" gives false, "4120" gives true at its 4.
            if (line[i] >= '1' && line[i] <= '9') return true;
        }
        return false;
    }
    return false;
}

void BreakIfDebuggerAttached() {
    if (IsDebuggerAttached()) std::raise(SIGTRAP);
}

}  // namespace tdl::platform
