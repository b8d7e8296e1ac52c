#pragma once

#include <optional>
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

}  // namespace tdl::test
