/*
 * Resolves both paths first, then compares them as text.
 */
#include "Platform/Files/ExistingPathInside.h"

#include "Platform/Files/FileSystem.h"

namespace tdl::platform {

std::optional<std::string> ExistingPathInside(const std::string& folder, const std::string& path) {
    const std::optional<std::string> base = RealPath(folder);
    const std::optional<std::string> real = RealPath(path);
    if (!base || !real) return std::nullopt;
    // With the slash added, /a/bc does not pass as inside /a/b, nor does /a/b itself.
    if (!real->starts_with(WithSlash(*base))) return std::nullopt;
    return real;
}

}  // namespace tdl::platform
