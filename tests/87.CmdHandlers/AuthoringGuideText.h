#pragma once

#include <fstream>
#include <sstream>
#include <string>

// docs/authoring.md as the tests of its worked sections read it.

namespace tdl::test {

inline const std::string kGuidePath = std::string(TDL_SOURCE_DIR) + "/docs/authoring.md";

// The whole guide; empty when it cannot be read.
inline std::string ReadGuide() {
    std::ifstream in(kGuidePath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of the first code block after the heading line `heading` ("## ..."), without
// its fences; empty when the guide has no such heading or no block after it.
inline std::string CodeBlockAfter(const std::string& guide, const std::string& heading) {
    const std::size_t at = guide.find("\n" + heading + "\n");
    if (at == std::string::npos) return {};
    const std::size_t open = guide.find("\n```\n", at);
    if (open == std::string::npos) return {};
    const std::size_t start = open + 5;
    const std::size_t close = guide.find("\n```\n", start - 1);
    if (close == std::string::npos) return {};
    return guide.substr(start, close + 1 - start);
}

}  // namespace tdl::test
