#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tdl::platform {

// The warnings a console has printed, so that one a game gives at every click (a continue
// refused on a hidden text box, hundreds of times a route) is printed the first time only
// and the few that matter stay in sight. Two warnings are the same when their texts are,
// but for the frame a run at a fixed step puts in front of each line ("[frame 212] "), which
// differs at every repeat; a warning that names another file, line or object is another.
class RepeatedWarnings {
public:
    // Whether the warning is to be printed: true the first time its text comes, false (and
    // counted) after.
    bool FirstTime(std::string_view text);

    // The warnings held back, each with how often, in the order they were first printed;
    // empty when none was.
    std::string Summary() const;

    // The text that makes a warning the same as another: without its frame stamp.
    static std::string_view Key(std::string_view text);

private:
    struct Seen {
        std::string text;  // the key, as it was first printed
        std::size_t heldBack = 0;
    };
    std::unordered_map<std::string, std::size_t> _index;  // key -> place in _seen
    std::vector<Seen> _seen;
};

}  // namespace tdl::platform
