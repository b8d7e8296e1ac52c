/*
 * Finds the executable through Linux's /proc and the user's data folder through SDL.
 */
#include "Platform/Files/KnownFolders.h"

#include <SDL.h>
#include <unistd.h>

#include <vector>

namespace tdl::platform {

std::optional<std::string> ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::nullopt;
        // readlink cuts a long path short without an error, so a result that fills the buffer may
        // be incomplete: 4096 bytes read into 4096 go round again with 8192.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        if (buffer.size() >= (1u << 20)) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> UserPrefFolder(const std::string& organisation, const std::string& application) {
    char* path = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!path) return std::nullopt;
    std::string result = path;
    SDL_free(path);
    return result;
}

}  // namespace tdl::platform
