/*
 * Turns the arguments after the program name into a filled PlayerOptions, or into nothing and one
 * error text. Parse walks the list once from left to right, and an option that takes values moves
 * the index past them, so a value is never read as an option itself. Numbers go through
 * ReadWholeNumber with the limits of their option. Rules that concern the whole line are checked
 * after the walk, which is why options may come in any order. The caller prints the error above
 * kUsage.
 */
#include "Platform/Host/PlayerOptions.h"

#include <charconv>

namespace tdl {

namespace {

// The field of an option that names one file; null for any other argument.
std::string* FileOption(PlayerOptions& options, const std::string& argument) {
    // The pointer leads into the caller's options: Parse calls this once to learn that an argument
    // takes a value and again to store that value.
    if (argument == "--screenshot") return &options.screenshot;
    if (argument == "--audio-out") return &options.audioOut;
    if (argument == "--input") return &options.inputFile;
    return nullptr;
}

}  // namespace

// std::from_chars skips no blanks and takes no plus sign, and `end` shows where it stopped: "12x"
// stops at the x and is refused, as are an empty text and a number too large for a long.
std::optional<long> PlayerOptions::ReadWholeNumber(const std::string& text, long minimum, long maximum) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum) {
        return std::nullopt;
    }
    return value;
}

const char* const PlayerOptions::kUsage =
    "usage: tdl-player <project-folder> [--headless] [--frames N] [--screenshot FILE.png] "
    "[--screenshot-at N FILE.png]... [--fixed-time-step MS] [--seed N] [--audio-out FILE.wav] [--input FILE] "
    "[--trust-save FILE]... [--verbose]";

std::optional<PlayerOptions> PlayerOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
    PlayerOptions options;
    bool haveFolder = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool takesValue = argument == "--frames" || argument == "--fixed-time-step" || argument == "--seed" ||
                                argument == "--trust-save" || FileOption(options, argument) != nullptr;
        // This keeps each ++i below inside the list. The next argument is the value whatever it
        // looks like: "--screenshot --headless" names a file called "--headless".
        if (takesValue && i + 1 == arguments.size()) {
            error = argument + " needs a value";
            return std::nullopt;
        }
        // Two values must follow: of 4 arguments, the option may stand at index 1 (1 + 2 < 4) but
        // not at index 2.
        if (argument == "--screenshot-at" && i + 2 >= arguments.size()) {
            error = "--screenshot-at needs a frame number and a file name";
            return std::nullopt;
        }
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--frames") {
            // A repeated option replaces its earlier value; only --trust-save and --screenshot-at
            // collect theirs. The index has already moved on, so the message quotes the value.
            options.frames = ReadWholeNumber(arguments[++i], 1);
            if (!options.frames) {
                error = "--frames needs a whole number of at least 1, not '" + arguments[i] + "'";
                return std::nullopt;
            }
        } else if (std::string* file = FileOption(options, argument)) {
            *file = arguments[++i];
            if (file->empty()) {
                error = argument + " needs a file name";
                return std::nullopt;
            }
        } else if (argument == "--trust-save") {
            options.trustSaves.push_back(arguments[++i]);
            if (options.trustSaves.back().empty()) {
                error = "--trust-save needs a file name";
                return std::nullopt;
            }
        } else if (argument == "--screenshot-at") {
            const std::optional<long> frame = ReadWholeNumber(arguments[++i], 1);
            if (!frame) {
                error = "--screenshot-at needs a frame number of at least 1, not '" + arguments[i] + "'";
                return std::nullopt;
            }
            const std::string& path = arguments[++i];
            if (path.empty()) {
                error = "--screenshot-at needs a file name";
                return std::nullopt;
            }
            options.frameShots.push_back({*frame, path});
        } else if (argument == "--fixed-time-step") {
            options.fixedTimeStepMs = ReadWholeNumber(arguments[++i], kMinFixedTimeStepMs);
            if (!options.fixedTimeStepMs) {
                error =
                    "--fixed-time-step needs a whole number of milliseconds of at least 2, not '" + arguments[i] + "'";
                return std::nullopt;
            }
        } else if (argument == "--seed") {
            // The upper limit lets Play cast the seed to 32 bits without losing any of it.
            options.seed = ReadWholeNumber(arguments[++i], 0, kMaxSeed);
            if (!options.seed) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + arguments[i] + "'";
                return std::nullopt;
            }
        } else if (argument.starts_with("--")) {
            error = "unknown option '" + argument + "'";
            return std::nullopt;
        } else if (haveFolder) {
            error = "one project folder only, not also '" + argument + "'";
            return std::nullopt;
        } else {
            options.projectFolder = argument;
            haveFolder = true;
        }
    }
    // An empty argument counts as a folder in the walk, so its text is checked as well.
    if (!haveFolder || options.projectFolder.empty()) {
        error = "no project folder given";
        return std::nullopt;
    }
    // Only on the game's clock is the mix the same on every run; in real time it is not.
    if (!options.audioOut.empty() && !options.fixedTimeStepMs) {
        // Play writes the mix through the pointer from OpenMix, which is null without a fixed
        // step, so this check must stay ahead of it.
        error = "--audio-out needs --fixed-time-step";
        return std::nullopt;
    }
    return options;
}

}  // namespace tdl
