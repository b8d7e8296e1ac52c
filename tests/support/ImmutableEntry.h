#pragma once

#include <string>

namespace tdl::test {

// Marks a file or a folder as one that nobody, not even the superuser, may change: a file
// cannot be removed or written, nothing can be made in a folder. False where the file system
// has no such mark. Tests that run as the superuser keep the engine from writing this way,
// where taking the rights away would not.
bool SetImmutable(const std::string& path, bool on);

}  // namespace tdl::test
