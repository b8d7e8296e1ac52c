#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tdl::platform {

// Finds files of projects written for a case-insensitive file system. A path below a
// base folder is matched component by component: a component that exists as written is
// taken as it is, otherwise the entry whose name differs only in the case of its letters
// (any letters, not only A to Z) is taken, the first in byte order when there are several.
// What was found is remembered while that spelling exists on disk, or until Forget();
// whoever creates, renames or removes entries below a base calls it.
//
// Safe to use from several threads at once.
class CaseInsensitivePaths {
public:
    // `base` is used unchanged and ends with '/' (empty means the working folder);
    // `relative` is split at '/'. Empty and "." components are dropped and ".." goes back
    // one component; a ".." that would leave `base` gives nothing. Every existing
    // component is replaced by its spelling on disk; from the first component that does
    // not exist on, the rest is kept as written, so the answer also names a file or folder
    // that is still to be created.
    std::optional<std::string> Resolve(const std::string& base, std::string_view relative);

    void Forget();

private:
    std::optional<std::string> FindEntry(const std::string& folder, const std::string& name);

    std::mutex _mutex;
    // folder on disk + '\0' + name in lower case -> the name on disk
    std::unordered_map<std::string, std::string> _found;
};

}  // namespace tdl::platform
