// Times a condition chain written on one line, "if (c == 1) { else if (c == 2) { ... else if
// (c == n) {", whose last branch is taken, against the same chain of half its branches in the
// same run: the chain's cost per branch should not grow with its length. Each script reads its
// chain line a number of times through the parser in play mode, as the engine reads it, and
// prints the time per branch of each length and their ratio (1 when the cost grows with the
// length, 2 when it grows with its square). The branch command is the block marker `{`, the
// cheapest command there is. The same two chains are read again with line macros defined:
// one that matches nothing, one anchored at a line's start that matches nothing (each link
// starts a line for it), one anchored there that rewrites every link, that one beside
// another that writes each link's start as it was, and those two among 48 more that match
// nothing, each tried on what the macros before it left. The macros try each place of the
// line once and each link's start once, so each chain's cost should also grow with its
// length only; the cost per branch with the macros is set against the cost without one
// (their ratio).
//
//   IfChain_bench [branches] [readings] [rounds]
//
// Build it in a release tree for figures worth quoting. The project is written to a
// temporary folder and removed afterwards.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "ReadToEnd.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

// What the scripts define before their chains, and how the figures name it.
struct Head {
    const char* name;
    std::string script;
};

// "if (c == 7) {" becomes "if (7 == c) {" at each link's start.
const std::string kRewritesEveryLink = "macro \"^if \\(c == (\\d+)\\) \" \"if ($1 == c) \"\n";
// Matches each link's start and writes it as it was: whichever of it and the one above comes
// first, the second sees the start the first rewrote.
const std::string kKeepsEveryLink = "macro \"^if \\(\" \"if (\"\n";

// `count` shorthands anchored at a line's start, "say0 ..." and on, that no link starts with.
std::string Shorthands(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += "macro \"^say" + std::to_string(i) + " (\\w+)\" \"SystemLog $1\"\n";
    return script;
}

const Head kHeads[] = {
    {"without a line macro", ""},
    {"with a line macro that matches nothing", "macro \"@nowhere\" \"x\"\n"},
    {"with a macro anchored at a line's start that matches nothing", "macro \"^@nowhere\" \"x\"\n"},
    {"with a macro anchored at a line's start that rewrites every link", kRewritesEveryLink},
    {"with two macros anchored at a line's start, one rewriting every link, one writing it as it was",
     kRewritesEveryLink + kKeepsEveryLink},
    {"with fifty macros anchored at a line's start, those two and 48 that match nothing",
     kRewritesEveryLink + kKeepsEveryLink + Shorthands(48)},
};
constexpr int kHeadCount = static_cast<int>(std::extent_v<decltype(kHeads)>);

// The script: the chain line of `branches` branches, `readings` times, after `head`.
std::string Generate(int branches, int readings, const std::string& head) {
    std::string line = "if (c == 1) {";
    for (int i = 2; i <= branches; ++i) line += " else if (c == " + std::to_string(i) + ") {";
    line += '\n';
    std::string text = head;
    for (int i = 0; i < readings; ++i) text += line;
    return text;
}

// Seconds to read the script through the engine, the last branch taken; negative on failure.
double Run(const tdl::test::TempProject& project, const std::wstring& script, int branches) {
    tdl::test::ScriptRunner runner(project);
    runner.SetVar(L"c", tdl::VNVar(static_cast<float>(branches), tdl::VNVarRange::TEMP_GLOBAL));
    if (!runner.Start(script)) return -1;
    return tdl::bench::ReadToEnd(runner);
}

std::wstring ScriptName(int head, bool half) {
    return L"chain" + std::to_wstring(head) + (half ? L"_half.txt" : L"_long.txt");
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
    for (int head = 0; head < kHeadCount; ++head) {
        for (const bool isHalf : {false, true}) {
            const std::wstring name = ScriptName(head, isHalf);
            project.Write("Data/Scripts/" + std::string(name.begin(), name.end()),
                          Generate(isHalf ? half : branches, readings, kHeads[head].script));
        }
    }

    // The best time of each script over the rounds, by head, long then half.
    double best[kHeadCount][2];
    std::fill(&best[0][0], &best[0][0] + 2 * kHeadCount, 1e9);
    for (int round = 0; round < rounds; ++round) {
        for (int head = 0; head < kHeadCount; ++head) {
            for (const bool isHalf : {false, true}) {
                const double time = Run(project, ScriptName(head, isHalf), isHalf ? half : branches);
                if (time < 0) {
                    std::fprintf(stderr, "a run failed\n");
                    return 1;
                }
                best[head][isHalf] = std::min(best[head][isHalf], time);
            }
        }
    }
    const auto perBranch = [&](int head, bool isHalf) {
        return best[head][isHalf] * 1e9 / (static_cast<double>(isHalf ? half : branches) * readings);
    };
    for (int head = 0; head < kHeadCount; ++head) {
        std::printf(
            "%s: chain of %d branches: %.0f ns per branch; chain of %d branches: %.0f ns per branch\n"
            "  ratio per branch, long / half: %.2f (1 linear, 2 quadratic)\n",
            kHeads[head].name, branches, perBranch(head, false), half, perBranch(head, true),
            perBranch(head, false) / perBranch(head, true));
        if (head > 0) {
            std::printf("  ratio per branch of the long chain, with the macro / without: %.2f\n",
                        perBranch(head, false) / perBranch(0, false));
        }
    }
    return 0;
}
