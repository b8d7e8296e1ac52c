#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tdl::test {

// What the log manager wrote to its in-memory text since the last call (it must exist),
// without the lines that start with one of `dropped` (timing lines, for instance).
std::wstring TakeLoggedText(std::initializer_list<std::wstring_view> dropped = {});

}  // namespace tdl::test
