#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tdl {

// The player's command line:
//     tdl-player <project-folder> [--headless] [--frames N] [--screenshot FILE.png]
//                [--screenshot-at N FILE.png]... [--fixed-time-step MS] [--seed N]
//                [--audio-out FILE.wav] [--input FILE] [--trust-save FILE]... [--verbose]
struct PlayerOptions {
    // A PNG of the frame drawn as the `frame`th, counted from 1.
    struct FrameShot {
        long frame = 0;
        std::string path;
    };

    std::string projectFolder;
    bool headless = false;
    std::optional<long> frames;           // end after this many frames
    std::string screenshot;               // PNG of the last frame; empty for none
    std::vector<FrameShot> frameShots;    // in the order given
    std::optional<long> fixedTimeStepMs;  // the engine clock moves this much per frame
    std::optional<long> seed;             // every random generator starts from it
    std::string audioOut;                 // WAV of the run's mix (fixed step only); empty for none
    std::string inputFile;                // scripted input (InputScript); empty for none
    std::vector<std::string> trustSaves;  // save files in SaveData/ to trust once, in the order given
    bool verbose = false;                 // every log line on the standard error, not only what matters

    static constexpr long kMinFixedTimeStepMs = 2;   // the update interval: every frame updates
    static constexpr long kMaxSeed = 4'294'967'295;  // a seed is 32 bits
    static constexpr long kFixedStepSeed = 0;        // the seed at a fixed step without --seed
    static const char* const kUsage;

    // A whole number from `minimum` to `maximum`, nothing else in the text.
    static std::optional<long> ReadWholeNumber(const std::string& text, long minimum,
                                               long maximum = std::numeric_limits<long>::max());

    // Empty with the reason in `error` for a command line the player cannot run.
    static std::optional<PlayerOptions> Parse(const std::vector<std::string>& arguments, std::string& error);
};

}  // namespace tdl
