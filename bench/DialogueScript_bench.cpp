// Times reading a dialogue-heavy script in the whole engine, at two lengths.
//
// A generated project: a dialogue box in DejaVu Sans that wraps its words, dialogue lines
// that do not wait for the reader, and now and then a speaker change and a continued line.
// The engine starts on it (headless, in play mode), then runs frames, each updating and
// drawing the scene, until the main parser has read the whole script; the line guard stops
// each frame after 5000 lines, and the loop lets the parser go on as a continuing player
// would. The engine's clock moves by one frame a frame, so that a frame reads lines until
// the guard, whatever the machine's load. Only the frames are timed: the start-up (shaders, the script's load) is not part
// of a line's cost. Prints the cost a line at both lengths and their ratio, so that a cost
// that grows faster than the script shows as a ratio above 1.
//
//   DialogueScript_bench [short lines] [long lines] [rounds]
//
// With the long length 0 it reads only the short script, once: the run to count a line's
// instructions with callgrind, which collects inside ReadScriptToEnd alone:
//
//   valgrind --tool=callgrind --dump-instr=no --collect-atstart=no \
//       --toggle-collect='*ReadScriptToEnd*' DialogueScript_bench 2000 0
//
// and the instructions of the run divided by the printed line count.
//
// Build it in a release tree for figures worth quoting. The project is written to a
// temporary folder and removed afterwards.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <tuple>

#include "00.Core/CoreMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "Platform/Host/HeadlessHost.h"
#include "Platform/Memory/Allocator.h"
#include "support/EngineRun.h"
#include "support/FontFiles.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 1000.0 / 60.0;

const char* const kSpeakers[] = {"Aya", "Ren", "The keeper"};

std::string Script(int lines) {
    std::string text =
        "textAutoWait 0\n"
        "textbox0 box 40 270 10 560 70 DejaVuSans.ttf 22\n"
        "useTextbox box\n"
        "textWordWrap true\n";
    for (int i = 0; i < lines; ++i) {
        if (i % 8 == 7) {
            text += "-\" and then she went on, quietly.\n";
        } else {
            text += std::string("\"") + kSpeakers[i % 3] + ": line " + std::to_string(i) +
                    " of the story, where the lamp is lit again.\n";
        }
    }
    return text;
}

// By the clock and in process CPU time, which the machine's load sways less.
struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    int frames = 0;
};

// Runs frames until the main parser has read its script. The engine's clock is the test
// clock, moved on by one frame before each: no frame waits for its time, and the reading
// of lines stops at the line guard rather than at the frame's time budget.
[[gnu::noinline]] Run ReadScriptToEnd(tdl::CoreMgr& core, tdl::test::TestClock& clock) {
    tdl::Parser& main = *tdl::CParserMgr::GetInstance().MainParser();
    const Clock::time_point start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    int frames = 0;
    while (!main.IsEndOfScript()) {
        ++frames;
        clock.AdvanceMs(kFrameMs);
        core.Tick(false);
        core.Render(true);
        if (main.getParserState() == tdl::ParserState::PARSE_FIN_MAYBE_INFINITE_LOOP) {
            std::ignore = main.setParserState(tdl::ParserState::PARSE_CONT);
        }
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC, frames};
}

// The best seconds a line over the rounds (negative when the engine did not start), and
// the lines a frame read.
struct Cost {
    double secondsPerLine = -1;
    double cpuSecondsPerLine = 0;
    double linesPerFrame = 0;
};

Cost CostOfALine(tdl::HostApp& host, const std::string& font, int lines, int rounds) {
    tdl::test::TempProject project;
    tdl::test::EngineRun::WriteGame(project, "main.txt", Script(lines));
    project.Write("Data/Fonts/DejaVuSans.ttf", font);
    Run best{1e9, 1e9, 0};
    for (int round = 0; round < rounds; ++round) {
        tdl::test::EngineRun engine(project, host);
        if (!engine.Init()) return {};
        const Run run = ReadScriptToEnd(engine.Core(), engine.Clock());
        best = {std::min(best.seconds, run.seconds), std::min(best.cpuSeconds, run.cpuSeconds), run.frames};
    }
    return {best.seconds / lines, best.cpuSeconds / lines, static_cast<double>(lines) / best.frames};
}

void Print(int lines, const Cost& cost) {
    std::printf("%d dialogue lines: %.2f us a line, CPU %.2f us (%.0f lines a frame)\n", lines,
                cost.secondsPerLine * 1e6, cost.cpuSecondsPerLine * 1e6, cost.linesPerFrame);
}

}  // namespace

int main(int argc, char** argv) {
    // The player's heap settings, so that the allocations cost what they cost the player.
    tdl::platform::ShareHeapsAcrossThreads();
    tdl::platform::MapLargeBlocksApart();
    const int shortLines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10'000;
    const int longLines = argc > 2 ? std::max(0, std::atoi(argv[2])) : 1'000'000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    const std::string font = tdl::test::ReadTestFont(tdl::test::TestFont::dejaVuSans);
    if (font.empty()) {
        std::cerr << tdl::test::MissingTestFont(tdl::test::TestFont::dejaVuSans) << "\n";
        return 1;
    }
    std::string error;
    auto host = tdl::HeadlessHost::Create(tdl::RunMode::application, error);
    if (!host) {
        std::cerr << "no headless GL context: " << error << "\n";
        return 1;
    }

    const Cost shortCost = CostOfALine(*host, font, shortLines, longLines == 0 ? 1 : rounds);
    if (shortCost.secondsPerLine < 0) {
        std::cerr << "the engine did not start\n";
        return 1;
    }
    Print(shortLines, shortCost);
    if (longLines == 0) return 0;
    const Cost longCost = CostOfALine(*host, font, longLines, rounds);
    if (longCost.secondsPerLine < 0) {
        std::cerr << "the engine did not start\n";
        return 1;
    }
    Print(longLines, longCost);
    std::printf("ratio a line, long / short: %.2f (CPU %.2f)\n", longCost.secondsPerLine / shortCost.secondsPerLine,
                longCost.cpuSecondsPerLine / shortCost.cpuSecondsPerLine);
    return 0;
}
