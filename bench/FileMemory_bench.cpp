// Measures the memory that loading a large file takes against reading its bytes, in the
// same run, for the three files a game reads that a player can make large: the global file
// (the read-line tracker of the main script, every other line read, so each read line is a
// range of its own), a CSV text table, and a save slot full of data variables.
//
// Each figure is the growth of the process's peak resident memory over what it held before
// the step: for "read", platform::ReadWholeFile of the stored file, the floor any load pays;
// for "load", what a run does with the file (the global file loaded at start-up, its tracker
// taken into the main parser, both written back at the end; the table loaded and its column
// read; the slot loaded over a game without those variables). Prints the bytes of the file,
// both peaks, their ratio and the load's peak per byte of the file. An XML file past its
// bound (NHelperXML::kMaxFileBytes: a global file from about 1.5 million ranges, a slot
// from about 600,000 variables) is refused: the global file's load is then its read and the
// copy kept aside, and a slot that large is not written.
//
//   FileMemory_bench [ranges] [rows] [variables]
//
// Linux only (the peak is reset through /proc/self/clear_refs). Build it in a release tree
// for figures worth quoting; the defaults (files of 45, 54 and 11 MB) take a few hundred
// megabytes.

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/SaveSignature.h"
#include "90.Utility/Foundation/NEncrypt.h"
#include "Platform/Files/FileSystem.h"
#include "SavedGame.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using tdl::test::TempProject;

constexpr const char* kGlobalFile = "SaveData/global0.mcdat";
constexpr const char* kTable = "Data/Scripts/big.csv";
constexpr const char* kSlotFile = "SaveData/saveslot2.mcdat";

// A figure of /proc/self/status, in bytes.
std::size_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key)) return std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
    }
    return 0;
}

// The growth of the peak resident memory while `work` runs; 0 when it answers false.
template <class Work>
std::size_t PeakGrowth(Work work) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = StatusBytes("VmRSS:");
    if (!work()) return 0;
    const std::size_t peak = StatusBytes("VmHWM:");
    return peak > before ? peak - before : 0;
}

struct Figures {
    std::size_t bytes = 0;
    std::size_t read = 0;
    std::size_t load = 0;
    bool refused = false;  // the file was not taken in
};

Figures Measure(const TempProject& project, const char* stored, TempProject::Where where, auto load) {
    Figures figures;
    const std::string path = project.Path(stored, where);
    figures.bytes = project.Read(stored, where).size();
    figures.read = PeakGrowth([&] { return tdl::platform::ReadWholeFile(path).has_value(); });
    figures.load = PeakGrowth(load);
    return figures;
}

// The global file as the engine writes it, signed: the tracker of the main script alone.
void WriteGlobalFile(const TempProject& project, const std::string& script, int ranges) {
    std::string text = "<?xml version=\"1.0\"?>\n<ReadTracker>\n\t<Script name=\"" + script + "\">\n";
    for (int i = 0; i < ranges; ++i) {
        text += "\t\t<start-end start=\"" + std::to_string(2 * i) + "\" end=\"" + std::to_string(2 * i + 1) + "\" />\n";
    }
    text += "\t</Script>\n</ReadTracker>\n";
    tdl::SaveSignature::Sign(text, tdl::SaveFileKind::global);
    tdl::NEncrypt::EncryptText(text, -1);
    project.Write(kGlobalFile, text, TempProject::Where::write);
}

// A global file too large to read is refused (and kept aside): the run goes on without it.
Figures GlobalFile(const TempProject& project, tdl::Parser& main, int ranges) {
    WriteGlobalFile(project, tdl::NHelper::wideToUtf8(main._filepath_from_tdl_top.GetText()), ranges);
    tdl::CGameStateMgr::Recreate();
    std::size_t loaded = 0;
    Figures figures = Measure(project, kGlobalFile, TempProject::Where::write, [&] {
        main.LoadCurReadlineTracker();
        loaded = main.run_info._readline_tracker.size();
        return main.SaveCurReadlineTracker() && tdl::CGameStateMgr::GetInstance().SaveGlobalInfo(true);
    });
    figures.refused = loaded != static_cast<std::size_t>(ranges);
    // The next steps start without the tracker and the global file.
    main.run_info._readline_tracker.clear();
    tdl::CGameStateMgr::GetInstance().DeleteGlobalInfo();
    return figures;
}

void WriteTable(const TempProject& project, int rows) {
    std::string text = "id,eng,jpn\n";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        text += n + ",Line " + n + " of the story,\"\xE7\x89\xA9\xE8\xAA\x9E\", line " + n + "\n";
    }
    project.Write(kTable, text);
}

Figures Table(const TempProject& project, int rows) {
    WriteTable(project, rows);
    tdl::CCSVMgr& tables = tdl::CCSVMgr::GetInstance();
    tables.set_col_to_read(L"eng");
    const tdl::NFilepath path(L"Scripts/big.csv");
    const Figures figures = Measure(project, kTable, TempProject::Where::project, [&] {
        return tables.loadcsv(path, 0) && tables.get_line(path, rows - 1).has_value();
    });
    // The next step starts without the table and its stream.
    tdl::CCSVMgr::Recreate();
    tdl::CStreamLoadMgr::GetInstance().ReleaseUnusedStreams(false);
    return figures;
}

Figures Slot(const TempProject& project, tdl::test::ScriptRunner& runner, int variables) {
    tdl::bench::FillGame(runner, variables, 0);
    tdl::CGameStateMgr& game = tdl::CGameStateMgr::GetInstance();
    const tdl::NFilepath slot = tdl::CGameStateMgr::SlotPath(2);
    // A slot too large to be read back is not written.
    if (!game.saveSaveData(slot, {})) return Figures{.refused = true};
    // The running game drops the variables again: the slot is loaded into a game without them.
    auto& vars = tdl::CoreHelper::SysVars().userVars.getCurVal(true);
    for (int i = 0; i < variables; ++i) vars.erase(L"v" + std::to_wstring(i));
    return Measure(project, kSlotFile, TempProject::Where::write, [&] { return game.LoadSlotFile(slot); });
}

void Print(const char* what, const Figures& figures) {
    if (figures.refused && figures.bytes == 0) {
        std::printf("%-12s not written: too large\n", what);
        return;
    }
    std::printf("%-12s %11zu bytes, peak read %11zu, peak load %11zu, ratio load / read %5.2f, load per byte %5.2f%s\n",
                what, figures.bytes, figures.read, figures.load,
                static_cast<double>(figures.load) / static_cast<double>(figures.read),
                static_cast<double>(figures.load) / static_cast<double>(figures.bytes),
                figures.refused ? " (refused)" : "");
}

int Argument(int argc, char** argv, int index, int fallback) {
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int ranges = Argument(argc, argv, 1, 1000000);
    const int rows = Argument(argc, argv, 2, 1000000);
    const int variables = Argument(argc, argv, 3, 100000);
    TempProject project;
    project.Write("Data/Scripts/bench.txt", "\n");
    tdl::test::ScriptRunner runner(project);
    if (!runner.Start(L"bench.txt")) return 1;
    runner.StepFrames(1);

    const Figures global = GlobalFile(project, runner.MainParser(), ranges);
    const Figures table = Table(project, rows);
    const Figures slot = Slot(project, runner, variables);
    if (global.load == 0 || table.load == 0 || (slot.load == 0 && !slot.refused)) {
        std::printf("a load failed\n");
        return 1;
    }
    Print("global file", global);
    Print("CSV table", table);
    Print("slot", slot);
    return 0;
}
