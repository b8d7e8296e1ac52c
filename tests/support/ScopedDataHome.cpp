/*
 * Moves XDG_DATA_HOME to a fresh temporary folder and puts the environment back at the end. The
 * variable belongs to the whole process, so scopes must end in the reverse order of their start.
 */
#include "support/ScopedDataHome.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "Platform/Files/InstallationKey.h"

namespace tdl::test {

ScopedDataHome::ScopedDataHome() {
    if (const char* previous = std::getenv("XDG_DATA_HOME")) _previous = previous;
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && temporary[0] == '/' ? temporary : "/tmp") + "/tdl-home.XXXXXX";
    // mkdtemp writes the folder's real name over the X's in place, so the pattern is the path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no folder for another data home";
    _folder = pattern;
    ::setenv("XDG_DATA_HOME", _folder.c_str(), 1);
}

ScopedDataHome::~ScopedDataHome() {
    if (_previous) {
        ::setenv("XDG_DATA_HOME", _previous->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    // A test may have taken rights away on the way.
    std::filesystem::permissions(_folder, std::filesystem::perms::owner_all, ignored);
    // The outer folder gets its rights first, since the inner one cannot be reached without them.
    std::filesystem::permissions(_folder + "/" + platform::InstallationKey::kFolderName,
                                 std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(_folder, ignored);
}

std::string ScopedDataHome::KeyPath() const {
    return _folder + "/" + platform::InstallationKey::kFolderName + "/" + platform::InstallationKey::kFileName;
}

}  // namespace tdl::test
