// Times saving a slot against writing as many bytes to a file in the same run.
//
// The game holds 1,000 data variables and 200 variable-checker objects, the main parser on
// a script of its own. Each round saves slot 1 through the game-state manager (the
// document built from every saver, then written scrambled and atomically) and writes a
// file of the slot's stored size with platform::WriteFileAtomic, the floor any save pays.
// Prints the best time of each and their ratio.
//
//   SaveSlot_bench [rounds]
//
// Build it in a release tree for figures worth quoting. The project is written to a
// temporary folder and removed afterwards.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "88.Managers/CommandMgr/ParseType.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "Platform/Files/AtomicWrite.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kVariables = 1000;
constexpr int kObjects = 200;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class Work>
double Best(int rounds, Work work) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        if (!work()) return -1;
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    tdl::test::TempProject project;
    project.Write("Data/Scripts/bench.txt", "\n");
    tdl::test::ScriptRunner runner(project);
    if (!runner.Start(L"bench.txt")) return 1;
    for (int i = 0; i < kVariables; ++i) {
        runner.SetVar(L"v" + std::to_wstring(i), tdl::VNVar(static_cast<float>(i), tdl::VNVarRange::DATA));
    }
    for (int i = 0; i < kObjects; ++i) {
        tdl::ParseHandler line(L"varChecker watch" + std::to_wstring(i) + L" v" + std::to_wstring(i) + L" {",
                               tdl::ParseType::other_source);
        line.ParseLine_Actual(0, true, tdl::CommandResult::success);
    }
    runner.StepFrames(1);

    tdl::CGameStateMgr& game = tdl::CGameStateMgr::GetInstance();
    const tdl::NFilepath slot = tdl::CGameStateMgr::SlotPath(1);
    const double save = Best(rounds, [&] { return game.saveSaveData(slot, {}); });
    const std::string stored = project.Read("SaveData/saveslot1.mcdat", tdl::test::TempProject::Where::write);
    const std::string path = project.Path("SaveData/plain.bin", tdl::test::TempProject::Where::write);
    const std::string bytes(stored.size(), 'x');
    const double write = Best(rounds, [&] { return tdl::platform::WriteFileAtomic(path, bytes); });
    if (save < 0 || write < 0 || stored.empty()) {
        std::printf("a save or a write failed\n");
        return 1;
    }
    std::printf("slot of %d variables and %d objects: %zu bytes\n", kVariables, kObjects, stored.size());
    std::printf("save slot:          %.3f ms\n", save * 1000.0);
    std::printf("WriteFileAtomic:    %.3f ms\n", write * 1000.0);
    std::printf("ratio save / write: %.2f\n", save / write);
    return 0;
}
