// Times a condition chain written on one line, "if (c == 1) { else if (c == 2) { ... else if
// (c == n) {", whose last branch is taken, against the same chain of half its branches in the
// same run: the chain's cost per branch should not grow with its length. Each script reads its
// chain line a number of times through the parser in play mode, as the engine reads it, and
// prints the time per branch of each length and their ratio (1 when the cost grows with the
// length, 2 when it grows with its square). The branch command is the block marker `{`, the
// cheapest command there is.
//
//   IfChain_bench [branches] [readings] [rounds]
//
// Build it in a release tree for figures worth quoting. The project is written to a
// temporary folder and removed afterwards.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ReadToEnd.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

// The script: the chain line of `branches` branches, `readings` times.
std::string Generate(int branches, int readings) {
    std::string line = "if (c == 1) {";
    for (int i = 2; i <= branches; ++i) line += " else if (c == " + std::to_string(i) + ") {";
    line += '\n';
    std::string text;
    for (int i = 0; i < readings; ++i) text += line;
    return text;
}

// Seconds to read the script through the engine, the last branch taken; negative on failure.
double Run(const tdl::test::TempProject& project, const wchar_t* script, int branches) {
    tdl::test::ScriptRunner runner(project);
    runner.SetVar(L"c", tdl::VNVar(static_cast<float>(branches), tdl::VNVarRange::TEMP_GLOBAL));
    if (!runner.Start(script)) return -1;
    return tdl::bench::ReadToEnd(runner);
}

}  // namespace

int main(int argc, char** argv) {
    const int branches = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int readings = argc > 2 ? std::atoi(argv[2]) : 10;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const int half = branches / 2;
    if (half < 1 || readings < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: IfChain_bench [branches >= 2] [readings >= 1] [rounds >= 1]\n");
        return 2;
    }

    tdl::test::TempProject project;
    project.Write("Data/Scripts/long.txt", Generate(branches, readings));
    project.Write("Data/Scripts/half.txt", Generate(half, readings));

    double bestLong = 1e9;
    double bestHalf = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const double longTime = Run(project, L"long.txt", branches);
        const double halfTime = Run(project, L"half.txt", half);
        if (longTime < 0 || halfTime < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        bestLong = std::min(bestLong, longTime);
        bestHalf = std::min(bestHalf, halfTime);
    }
    const double perLong = bestLong * 1e9 / (static_cast<double>(branches) * readings);
    const double perHalf = bestHalf * 1e9 / (static_cast<double>(half) * readings);
    std::printf(
        "chain of %d branches: %.0f ns per branch\nchain of %d branches: %.0f ns per branch\n"
        "ratio per branch, long / half: %.2f (1 linear, 2 quadratic)\n",
        branches, perLong, half, perHalf, perLong / perHalf);
    return 0;
}
