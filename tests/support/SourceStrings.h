#pragma once

#include <string>
#include <vector>

namespace tdl::test {

// Every string literal of the C++ sources (.cpp, .h, .def) below `folder`, as the compiler
// sees it: escapes decoded, adjacent literals joined into one, raw literals as written.
// Each text once, in byte order; UTF-8 as the sources are.
std::vector<std::string> StringLiteralsUnder(const std::string& folder);

}  // namespace tdl::test
