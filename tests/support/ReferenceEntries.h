#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace tdl::test {

// In docs/commands.md an entry starts at a level-3 heading with its name in backticks,
// "### `name`".

// The entry's name of such a heading line; none for any other line.
inline std::optional<std::string> EntryHeadingName(std::string_view line) {
    constexpr std::string_view kOpen = "### `";
    if (!line.starts_with(kOpen) || line.size() <= kOpen.size() + 1 || line.back() != '`') return std::nullopt;
    return std::string(line.substr(kOpen.size(), line.size() - kOpen.size() - 1));
}

// The whole of docs/commands.md.
inline std::string CommandReference() {
    std::ifstream in(std::string(TDL_SOURCE_DIR) + "/docs/commands.md");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The entry `name` of docs/commands.md, from its heading to the next entry; empty when the
// reference has none of that name.
inline std::string ReferenceEntry(std::string_view name) {
    const std::string reference = CommandReference();
    const std::size_t start = reference.find("### `" + std::string(name) + "`\n");
    if (start == std::string::npos) return {};
    return reference.substr(start, reference.find("\n### ", start + 1) - start);
}

// The text of `entry` between `label` and the next `end` after it; none when the entry has
// no such label.
inline std::optional<std::string> EntryTextAfter(const std::string& entry, std::string_view label,
                                                 std::string_view end) {
    const std::size_t at = entry.find(label);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t start = at + label.size();
    return entry.substr(start, entry.find(end, start) - start);
}

}  // namespace tdl::test
