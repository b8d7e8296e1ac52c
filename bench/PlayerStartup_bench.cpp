// Times the engine's start-up to its first frame against reading the project's files once.
//
// For examples/ and for a generated project of 100,000 script lines in 200 scripts: the
// headless host is made first (its GL context is not part of the start-up), then the time
// from the core's creation through Init, the first update and the first render is measured,
// and compared with reading every file of the project once in the same run. Prints both
// times and their ratio (the target is at most 3), and the process's peak resident memory
// so far.
//
//   PlayerStartup_bench
//
// Build it in a release tree for figures worth quoting.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "00.Core/CoreMgr.h"
#include "Platform/Host/HeadlessHost.h"
#include "Platform/Memory/Allocator.h"
#include "support/EngineRun.h"
#include "support/ExampleProject.h"
#include "support/TempProject.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScripts = 200;
constexpr int kLinesPerScript = 500;

constexpr double kKibPerMib = 1024.0;

double PeakResidentMib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / kKibPerMib;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Every file below the folder read whole once; the bytes read keep the reads from being dropped.
double ReadAllOnceMs(const std::string& folder, std::size_t& bytes) {
    const Clock::time_point start = Clock::now();
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) bytes += ReadWhole(entry.path()).size();
    }
    return MsSince(start);
}

void GenerateProject(const tdl::test::TempProject& project) {
    tdl::test::EngineRun::WriteGame(project, "main.txt", "x = 0\nwaitClick\n");
    for (int script = 0; script < kScripts; ++script) {
        std::string text;
        for (int line = 0; line < kLinesPerScript; ++line) {
            switch (line % 4) {
                case 0: text += "x = x + " + std::to_string(line) + "\n"; break;
                case 1: text += "\"Keeper: the tide comes in at dusk, and the lamp must be lit.\n"; break;
                case 2: text += "~\n"; break;
                default: text += "// notes for line " + std::to_string(line) + "\n"; break;
            }
        }
        project.Write("Data/Scripts/chapter" + std::to_string(script / 20) + "/part" + std::to_string(script) + ".txt",
                      text);
    }
}

void Measure(const char* name, tdl::HostApp& host, const tdl::test::TempProject& project) {
    std::size_t bytes = 0;
    const double readMs = ReadAllOnceMs(project.Path(""), bytes);
    const Clock::time_point start = Clock::now();
    {
        tdl::test::EngineRun engine(project, host);
        if (!engine.Init()) {
            std::cout << name << ": the engine did not start\n";
            return;
        }
        engine.Core().Tick(true);
        engine.Core().Render(true);
        const double startMs = MsSince(start);
        std::printf("%-10s start-up to the first frame %8.2f ms, reading %zu bytes once %8.2f ms, ratio %.2f%s\n", name,
                    startMs, bytes, readMs, startMs / readMs,
                    std::string(name) == "examples" && startMs < 500.0 ? " (under 0.5 s)" : "");
        std::printf("%-10s peak resident memory of the process so far %.1f MiB\n", name, PeakResidentMib());
    }
}

}  // namespace

int main() {
    // The player's heap settings, so that the peak is the player's.
    tdl::platform::ShareHeapsAcrossThreads();
    tdl::platform::MapLargeBlocksApart();
    std::string error;
    auto host = tdl::HeadlessHost::Create(tdl::RunMode::application, error);
    if (!host) {
        std::cerr << "no headless GL context: " << error << "\n";
        return 1;
    }
    {
        tdl::test::TempProject project;
        tdl::test::WriteExampleProject(project);
        Measure("examples", *host, project);
    }
    {
        tdl::test::TempProject project;
        GenerateProject(project);
        Measure("generated", *host, project);
    }
    return 0;
}
