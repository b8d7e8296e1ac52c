// Times saving a slot against writing as many bytes to a file in the same run.
//
// The game holds 1,000 data variables and 200 variable-checker objects, the main parser on
// a script of its own. Each round saves slot 1 through the game-state manager (the
// document built from every saver, then written scrambled and atomically) and writes a
// file of the slot's stored size with platform::WriteFileAtomic, the floor any save pays.
// Prints the best time of each and their ratio. Given a folder, it also copies the stored
// slot and global file into it: the game and its save date are the same in every run, so
// two builds' copies show whether they store the same bytes, but for their signature's last
// line (each run signs with a key of its own; unscramble them to compare).
//
//   SaveSlot_bench [rounds] [folder-for-copies/]
//
// Build it in a release tree for figures worth quoting. The project is written to a
// temporary folder and removed afterwards.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "Platform/Files/AtomicWrite.h"
#include "SavedGame.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

constexpr int kVariables = 1000;
constexpr int kObjects = 200;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    tdl::test::TempProject project;
    project.Write("Data/Scripts/bench.txt", "\n");
    tdl::test::ScriptRunner runner(project);
    if (!runner.Start(L"bench.txt")) return 1;
    tdl::bench::FillGame(runner, kVariables, kObjects);

    tdl::CGameStateMgr& game = tdl::CGameStateMgr::GetInstance();
    const tdl::NFilepath slot = tdl::CGameStateMgr::SlotPath(1);
    const double save = tdl::bench::BestSeconds(rounds, [&] { return game.saveSaveData(slot, {}); });
    const std::string stored = project.Read("SaveData/saveslot1.mcdat", tdl::test::TempProject::Where::write);
    const std::string path = project.Path("SaveData/plain.bin", tdl::test::TempProject::Where::write);
    const std::string bytes(stored.size(), 'x');
    const double write = tdl::bench::BestSeconds(rounds, [&] { return tdl::platform::WriteFileAtomic(path, bytes); });
    if (save < 0 || write < 0 || stored.empty()) {
        std::printf("a save or a write failed\n");
        return 1;
    }
    std::printf("slot of %d variables and %d objects: %zu bytes\n", kVariables, kObjects, stored.size());
    std::printf("save slot:          %.3f ms\n", save * 1000.0);
    std::printf("WriteFileAtomic:    %.3f ms\n", write * 1000.0);
    std::printf("ratio save / write: %.2f\n", save / write);
    if (argc > 2) {
        const std::string folder = argv[2];
        const std::string global = project.Read("SaveData/global0.mcdat", tdl::test::TempProject::Where::write);
        if (!tdl::platform::WriteFileAtomic(folder + "saveslot1.mcdat", stored) ||
            !tdl::platform::WriteFileAtomic(folder + "global0.mcdat", global)) {
            std::printf("the stored files could not be copied to %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}
