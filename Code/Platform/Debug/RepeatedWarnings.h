#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
// A warning is remembered by a 64-bit hash of its text, so what is remembered does not grow
// with the warnings' length; the text itself is kept only once the warning comes again, and
// only its start, for the summary. Their number is bounded: a game that gives ever new
// warnings (a loop over names that do not exist) would otherwise grow it without end. Past
// kMostWarnings a new text is printed every time it comes, as before there was any holding
// back, and the ones remembered are still held back.
class RepeatedWarnings {
public:
    static constexpr std::size_t kMostWarnings = 4096;
    // The most bytes of a warning the summary shows; a longer one is cut and ends with "…".
    static constexpr std::size_t kMostShownBytes = 512;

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
        // The start of the text, kept when it is first held back.
        std::string shown;
    };

    // The hash of a warning's key -> where it stands in _held.
    std::unordered_map<std::uint64_t, std::size_t> _index;
    // The warnings in the order they were first printed.
    std::vector<Held> _held;
};

}  // namespace tdl::platform
