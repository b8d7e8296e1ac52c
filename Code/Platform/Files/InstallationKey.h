#pragma once

#include <optional>
#include <string>

#include "Platform/Crypto/KeyedHash.h"

namespace tdl::platform {

// The secret of this installation, which signs the save files the engine writes and checks
// those it reads: random bytes made at the first start and kept in the user's own data
// folder, $XDG_DATA_HOME/Tandrel/save-signing.key (~/.local/share/Tandrel/ without
// XDG_DATA_HOME), never in a project or beside a game's data, where the files it vouches for
// travel. Only its owner may read it: a file in a folder that others may use, or that others
// may read, vouches for nothing.
struct InstallationKey {
    std::optional<KeyedHash::Key> key;
    // No key was there: this call made it.
    bool made = false;
    // Why there is no key (UTF-8); empty when there is one.
    std::string problem;

    static constexpr const char* kFolderName = "Tandrel";
    static constexpr const char* kFileName = "save-signing.key";

    // The key's file; nothing when neither XDG_DATA_HOME nor HOME names an absolute folder.
    static std::optional<std::string> FilePath();
    // Reads the key, or makes it (with its folder) when there is none. A key file that is no
    // regular file of this user's, that holds no key, or that others may read or write, or
    // whose folder they may, is refused and left as it is. Two starts that make the key at
    // once end with the same one.
    static InstallationKey ReadOrMake();
};

}  // namespace tdl::platform
