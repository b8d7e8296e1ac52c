// Times a condition chain written on one line, "if (c == 1) { else if (c == 2) { ... else if
// (c == n) {", whose last branch is taken, against the same chain of half its branches in the
// same run: the chain's cost per branch should not grow with its length. Each script reads its
// chain line a number of times through the parser in play mode, as the engine reads it, and
// prints the time per branch of each length and their ratio (1 when the cost grows with the
// length, 2 when it grows with its square). The branch command is the block marker `{`, the
// cheapest command there is. The same two chains are read again with a line macro defined
// that matches nothing: the macros rewrite each link once, so that chain's cost should also
// grow with its length only, and stay near the cost without the macro (their ratio).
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

// A line macro that no line of the scripts matches.
constexpr const char* kIdleMacro = "macro \"@nowhere\" \"x\"\n";

// The script: the chain line of `branches` branches, `readings` times, after `head`.
std::string Generate(int branches, int readings, const std::string& head = "") {
    std::string line = "if (c == 1) {";
    for (int i = 2; i <= branches; ++i) line += " else if (c == " + std::to_string(i) + ") {";
    line += '\n';
    std::string text = head;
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
    project.Write("Data/Scripts/long_macro.txt", Generate(branches, readings, kIdleMacro));
    project.Write("Data/Scripts/half_macro.txt", Generate(half, readings, kIdleMacro));

    // The best time of each script over the rounds, in the order long, half, long with the
    // macro, half with it.
    const wchar_t* const scripts[] = {L"long.txt", L"half.txt", L"long_macro.txt", L"half_macro.txt"};
    const int lengths[] = {branches, half, branches, half};
    double best[] = {1e9, 1e9, 1e9, 1e9};
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 4; ++i) {
            const double time = Run(project, scripts[i], lengths[i]);
            if (time < 0) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
            best[i] = std::min(best[i], time);
        }
    }
    double perBranch[4];
    for (int i = 0; i < 4; ++i) perBranch[i] = best[i] * 1e9 / (static_cast<double>(lengths[i]) * readings);
    std::printf(
        "chain of %d branches: %.0f ns per branch\nchain of %d branches: %.0f ns per branch\n"
        "ratio per branch, long / half: %.2f (1 linear, 2 quadratic)\n",
        branches, perBranch[0], half, perBranch[1], perBranch[0] / perBranch[1]);
    std::printf(
        "with a line macro: chain of %d branches: %.0f ns per branch\nwith a line macro: chain of %d branches: "
        "%.0f ns per branch\nwith a line macro, ratio per branch, long / half: %.2f (1 linear, 2 quadratic)\n"
        "ratio per branch of the long chain, with the macro / without: %.2f\n",
        branches, perBranch[2], half, perBranch[3], perBranch[2] / perBranch[3], perBranch[2] / perBranch[0]);
    return 0;
}
