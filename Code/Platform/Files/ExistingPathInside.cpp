#include "Platform/Files/ExistingPathInside.h"

#include <climits>
#include <cstdlib>
#include <memory>

namespace tdl::platform {

namespace {

std::optional<std::string> RealPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

}  // namespace

std::optional<std::string> ExistingPathInside(const std::string& folder, const std::string& path) {
    const std::optional<std::string> base = RealPath(folder);
    const std::optional<std::string> real = RealPath(path);
    if (!base || !real) return std::nullopt;
    const std::string prefix = base->ends_with('/') ? *base : *base + '/';
    if (!real->starts_with(prefix)) return std::nullopt;
    return real;
}

}  // namespace tdl::platform
