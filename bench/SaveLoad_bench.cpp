// Times loading a large slot and a large global file against reading their bytes, in the
// same run.
//
// The slot holds a game of 100,000 data variables and 200 variable-checker objects; its
// load is CGameStateMgr::LoadSlotFile, the whole replacement of the running game. The
// global file holds the main script's read-line tracker with 300,000 separate read lines;
// its load is the global document read from the file and the main parser's tracker taken
// from it, as a start-up or a load does. Each is set against platform::ReadWholeFile of
// the same stored file, the floor any load pays. Prints the best time of each and the
// ratios.
//
//   SaveLoad_bench [rounds]
//
// Build it in a release tree for figures worth quoting.

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "89.Misc/Helper_xml.h"
#include "Platform/Files/FileSystem.h"
#include "SavedGame.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

constexpr int kVariables = 100000;
constexpr int kObjects = 200;
constexpr int kReadLines = 300000;
constexpr const char* kGlobalFile = "SaveData/global0.mcdat";

using tdl::test::TempProject;

struct Figures {
    double load = -1;
    double read = -1;
    std::size_t bytes = 0;
};

double ReadSeconds(int rounds, const std::string& path) {
    return tdl::bench::BestSeconds(rounds, [&] { return tdl::platform::ReadWholeFile(path).has_value(); });
}

Figures SlotLoad(int rounds, const TempProject& project, tdl::CGameStateMgr& game) {
    const tdl::NFilepath slot = tdl::CGameStateMgr::SlotPath(1);
    if (!game.saveSaveData(slot, {})) return {};
    Figures figures;
    figures.load = tdl::bench::BestSeconds(rounds, [&] { return game.LoadSlotFile(slot); });
    const std::string path = project.Path("SaveData/saveslot1.mcdat", TempProject::Where::write);
    figures.read = ReadSeconds(rounds, path);
    figures.bytes = project.Read("SaveData/saveslot1.mcdat", TempProject::Where::write).size();
    return figures;
}

Figures GlobalLoad(int rounds, const TempProject& project, tdl::CGameStateMgr& game, tdl::Parser& main) {
    // Every other line read: each read line is a range of its own.
    main.run_info._readline_tracker.clear();
    for (int i = 0; i < kReadLines; ++i) main.run_info._readline_tracker.emplace(2 * i, 2 * i + 1);
    if (!main.SaveCurReadlineTracker(game.GetGlobalDoc()) || !game.SaveGlobalInfo(true)) return {};
    const tdl::NFilepath file = tdl::NHelperXML::getGlobalSaveFilepath();
    Figures figures;
    figures.load = tdl::bench::BestSeconds(rounds, [&] {
        pugi::xml_document doc;
        return tdl::NHelperXML::LoadFile_FromWriteDirectory(doc, file) && main.LoadCurReadlineTracker(doc) &&
               main.run_info._readline_tracker.size() == kReadLines;
    });
    figures.read = ReadSeconds(rounds, project.Path(kGlobalFile, TempProject::Where::write));
    figures.bytes = project.Read(kGlobalFile, TempProject::Where::write).size();
    return figures;
}

void Print(const char* what, const Figures& figures) {
    std::printf("%s: %zu bytes, load %.3f ms, read %.3f ms, ratio load / read %.2f\n", what, figures.bytes,
                figures.load * 1000.0, figures.read * 1000.0, figures.load / figures.read);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TempProject project;
    project.Write("Data/Scripts/bench.txt", "\n");
    tdl::test::ScriptRunner runner(project);
    if (!runner.Start(L"bench.txt")) return 1;
    tdl::bench::FillGame(runner, kVariables, kObjects);
    tdl::CGameStateMgr& game = tdl::CGameStateMgr::GetInstance();

    const Figures slot = SlotLoad(rounds, project, game);
    const Figures global = GlobalLoad(rounds, project, game, runner.MainParser());
    if (slot.load < 0 || slot.read < 0 || global.load < 0 || global.read < 0) {
        std::printf("a save, a load or a read failed\n");
        return 1;
    }
    Print("slot", slot);
    Print("global file", global);
    return 0;
}
