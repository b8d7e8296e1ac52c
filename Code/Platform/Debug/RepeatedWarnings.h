#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tdl::platform {

// The warnings a console has printed, so that one a game gives at every click (a continue
// refused on a hidden text box, hundreds of times a route) is printed the first time only
// and the few that matter stay in sight. Two warnings are the same when their texts are,
// but for the frame a run at a fixed step puts in front of each line ("[frame 212] "), which
// differs at every repeat; a warning that names another file, line or object is another. A
// warning the log cut short is the same as another only when the whole texts they were cut
// from are: two that differ past the cut are two.
//
// What it remembers is bounded: a game that gives ever new warnings (a loop over names that
// do not exist) would otherwise grow it without end. Past the bound a new text is printed
// every time it comes, as before there was any holding back.
class RepeatedWarnings {
public:
    static constexpr std::size_t kMostTexts = 4096;
    static constexpr std::size_t kMostBytes = std::size_t{1} << 20;

    // Whether the warning is to be printed: true the first time its text comes, false (and
    // counted) after. `wholeText` is the fingerprint of the whole text of a warning cut
    // short, 0 for a whole one (DebuggerOutput).
    bool FirstTime(std::string_view text, std::uint64_t wholeText = 0);

    // The warnings held back, each with how often, in the order they were first printed;
    // empty when none was.
    std::string Summary() const;

    // The text that makes a warning the same as another: without its frame stamp.
    static std::string_view Key(std::string_view text);

private:
    struct Held {
        std::size_t times = 0;
        // The part of the key that is the printed text: a cut warning's key ends with the
        // fingerprint of its whole text.
        std::size_t shown = 0;
    };

    // key -> how often it was held back; a node stays where it is while the map grows.
    std::unordered_map<std::string, Held> _heldBack;
    // The warnings in the order they were first printed.
    std::vector<const std::pair<const std::string, Held>*> _order;
    std::size_t _bytes = 0;
};

}  // namespace tdl::platform
