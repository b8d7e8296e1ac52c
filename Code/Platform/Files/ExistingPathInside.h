#pragma once

#include <optional>
#include <string>

namespace tdl::platform {

// The real path of `path` (absolute, every link followed) when it names something that
// exists inside `folder` (itself taken by its real path); nothing otherwise: a path that
// names nothing, or one that leaves the folder by ".." or through a link.
std::optional<std::string> ExistingPathInside(const std::string& folder, const std::string& path);

}  // namespace tdl::platform
