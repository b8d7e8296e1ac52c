// Times loading scripts against reading their bytes, and reading one long line at two sizes.
//
// Loading: a script of dialogue lines (one million by default, about 28 MB) is loaded into a
// parser as the engine starts a script (the file read through the stream loader, the text
// made ready to read), against reading the same file's bytes with one plain read. The
// stream cache is emptied before every load, so each one reads the file. Prints the best
// time of each, their ratio and the bytes the loaded script holds per byte of its file.
//
// Long lines: a script of one line of N characters, and one of 4N, read through the engine
// to their end, start to finish (4N stays within the longest line read, 64 KiB, by default). Prints the cost per character at each size and the
// ratio of the two, so that a cost growing faster than the line shows as a ratio above 1.
//
//   ScriptLoad_bench [lines] [long line characters] [rounds]
//
// Build it in a release tree for figures worth quoting. The project is written to a
// temporary folder and removed afterwards.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "Platform/Files/FileSystem.h"
#include "ReadToEnd.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string DialogueScript(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "Aya: line " + std::to_string(i) + " of the story.\n";
    return text;
}

// One line of words, `characters` long.
std::string LongLine(std::size_t characters) {
    std::string line;
    line.reserve(characters + 1);
    while (line.size() < characters) line += "word ";
    line.resize(characters);
    return line + '\n';
}

struct LoadFigures {
    double read = 1e9;
    double load = 1e9;
    double heldPerByte = 0;
};

LoadFigures TimeLoad(const tdl::test::TempProject& project, const std::string& relative, int rounds) {
    tdl::test::ScriptRunner runner(project);
    tdl::CStreamLoadMgr& loader = tdl::CStreamLoadMgr::GetInstance();
    const tdl::NFilepath path(L"Scripts/load.txt");
    LoadFigures figures;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        const auto bytes = tdl::platform::ReadWholeFile(project.Path(relative));
        figures.read = std::min(figures.read, Seconds(Clock::now() - start));
        if (!bytes) return {};

        loader.ReleaseUnusedStreams(true);
        start = Clock::now();
        const std::shared_ptr<tdl::Parser> parser = tdl::Parser::Create(L"load.txt", path, tdl::ScriptType::base);
        figures.load = std::min(figures.load, Seconds(Clock::now() - start));
        if (!parser) return {};
        figures.heldPerByte =
            static_cast<double>(parser->_script_stream.HeldBytes()) / static_cast<double>(bytes->size());
    }
    return figures;
}

// Seconds to read a script of one line of `characters` through the engine.
double TimeLongLine(const tdl::test::TempProject& project, std::size_t characters, int rounds) {
    project.Write("Data/Scripts/long.txt", LongLine(characters));
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        tdl::test::ScriptRunner runner(project);
        const auto start = Clock::now();
        if (!runner.Start(L"long.txt")) return -1;
        tdl::bench::ReadToEnd(runner);
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    const std::size_t longChars = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 16'000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    tdl::test::TempProject project;
    const std::string relative = "Data/Scripts/load.txt";
    const std::string script = DialogueScript(lines);
    project.Write(relative, script);
    const LoadFigures load = TimeLoad(project, relative, rounds);
    if (load.load >= 1e9) {
        std::fprintf(stderr, "the load failed\n");
        return 1;
    }
    std::printf(
        "script: %d lines, %.1f MB\nread its bytes: %.2f ms\nload into a parser: %.2f ms\nratio load / read: %.2f\n"
        "held per byte of the file: %.2f\n",
        lines, static_cast<double>(script.size()) / 1e6, load.read * 1e3, load.load * 1e3, load.load / load.read,
        load.heldPerByte);

    const double small = TimeLongLine(project, longChars, rounds);
    const double large = TimeLongLine(project, longChars * 4, rounds);
    if (small < 0 || large < 0) {
        std::fprintf(stderr, "a long line failed\n");
        return 1;
    }
    const double smallPerChar = small * 1e9 / static_cast<double>(longChars);
    const double largePerChar = large * 1e9 / static_cast<double>(longChars * 4);
    std::printf("one line of %zu characters: %.3f s (%.1f ns a character)\n", longChars, small, smallPerChar);
    std::printf("one line of %zu characters: %.3f s (%.1f ns a character)\n", longChars * 4, large, largePerChar);
    std::printf("ratio per character, long / short: %.2f\n", largePerChar / smallPerChar);
    return 0;
}
