#pragma once

#include <optional>
#include <string>

namespace tdl::platform {

// The full UTF-8 path of the running executable; nothing when the system cannot say.
std::optional<std::string> ExecutablePath();

// The per-user folder for an organisation and an application, created when missing
// (SDL's preference folder: $XDG_DATA_HOME/<org>/<app>/ or ~/.local/share/<org>/<app>/).
// It ends with '/'. Nothing when there is no such folder.
std::optional<std::string> UserPrefFolder(const std::string& organisation, const std::string& application);

}  // namespace tdl::platform
