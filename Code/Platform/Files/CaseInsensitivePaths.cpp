#include "Platform/Files/CaseInsensitivePaths.h"

#include <algorithm>
#include <vector>

#include "Platform/Files/FileSystem.h"

namespace tdl::platform {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](char c) { return LowerAscii(c); });
    return lower;
}

// The components of `relative` with "." and empty ones dropped and ".." applied; nothing
// when a ".." climbs above the start.
std::optional<std::vector<std::string>> Components(std::string_view relative) {
    std::vector<std::string> parts;
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view part = relative.substr(0, slash);
        relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.emplace_back(part);
    }
    return parts;
}

}  // namespace

std::optional<std::string> CaseInsensitivePaths::Resolve(const std::string& base, std::string_view relative) {
    const auto parts = Components(relative);
    if (!parts) return std::nullopt;

    std::string exact = base;
    for (std::size_t i = 0; i < parts->size(); ++i) exact += (i ? "/" : "") + (*parts)[i];
    if (parts->empty() || PathExists(exact)) return exact;

    std::string path = base;
    bool found = true;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const std::string& part = (*parts)[i];
        std::optional<std::string> onDisk;
        if (found) onDisk = FindEntry(path, part);
        found = onDisk.has_value();
        path += onDisk ? *onDisk : part;
        if (i + 1 < parts->size()) path += '/';
    }
    return path;
}

std::optional<std::string> CaseInsensitivePaths::FindEntry(const std::string& folder, const std::string& name) {
    const std::string key = folder + '\0' + LowerAscii(name);
    {
        std::lock_guard lock(_mutex);
        if (const auto hit = _found.find(key); hit != _found.end()) return hit->second;
    }
    if (PathExists(folder + name)) return name;
    const auto names = ListFolder(folder);
    if (!names) return std::nullopt;
    const std::string wanted = LowerAscii(name);
    std::optional<std::string> best;
    for (const auto& candidate : *names) {
        if (LowerAscii(candidate) == wanted && (!best || candidate < *best)) best = candidate;
    }
    if (best) {
        std::lock_guard lock(_mutex);
        _found.insert_or_assign(key, *best);
    }
    return best;
}

void CaseInsensitivePaths::Forget() {
    std::lock_guard lock(_mutex);
    _found.clear();
}

}  // namespace tdl::platform
