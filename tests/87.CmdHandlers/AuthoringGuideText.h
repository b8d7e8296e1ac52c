#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// The guide's section under the heading line `heading` ("## ..."), the heading included, up
// to the next heading of that level; empty when the guide has no such heading.
inline std::string GuideSection(const std::string& heading) {
    const std::string guide = ReadGuide();
    const std::size_t at = guide.find("\n" + heading + "\n");
    if (at == std::string::npos) return {};
    const std::size_t end = guide.find("\n## ", at + 1);
    return guide.substr(at + 1, end == std::string::npos ? std::string::npos : end - at);
}

struct CodeBlock {
    std::string language;  // the word after the opening fence; empty for a script
    std::string text;      // its lines, each ending with a line end
};

// The fenced code blocks of a text, in order; a block left open is not one.
inline std::vector<CodeBlock> CodeBlocks(const std::string& text) {
    std::istringstream in(text);
    std::vector<CodeBlock> blocks;
    std::optional<CodeBlock> open;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("```")) {
            if (open) {
                blocks.push_back(*open);
                open.reset();
            } else {
                open = CodeBlock{line.substr(3), {}};
            }
        } else if (open) {
            open->text += line + "\n";
        }
    }
    return blocks;
}

}  // namespace tdl::test
