// Times a rollback of a game that holds tens of MB of strings against one of the same game
// without them, in the same run, for strings in four places; and a rollback point of a game
// whose global variables hold large strings against one whose script variables hold them.
//
// The game is 1,000 data variables and 200 variable-checker objects, the main parser on a
// script of its own, in play mode. The first large game adds a data variable and a global
// variable of 4 Mi characters each (32 MB as the engine holds them); the second adds two
// script-local variables of the main parser, each a copy of one text of 4 Mi characters
// (`var b = a`), and a data variable that copies it too; the third a data list of 100
// elements and the fourth a data hash map of 100 entries, each element the one text of
// 256 Ki characters, made by the game's own lines. A rollback is the load of the newest
// point, made just before and left out of the time, as the core runs it when the frame
// drains its events. Prints the best time of each and their ratios: a rollback should cost
// what it restores, not several copies of every string for each step it takes.
//
// The rollback points are made in a game whose four global variables, or four script
// variables, hold one text of 8 Mi characters; a small global variable changes before each
// point, as a game's count of read lines does. A point should cost the same wherever the
// texts are.
//
//   RollbackStrings_bench [rounds]
//
// Build it in a release tree for figures worth quoting.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "00.Core/CoreHelper.h"
#include "88.Managers/CommandMgr/ParseType.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "SavedGame.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

constexpr int kVariables = 1000;
constexpr int kObjects = 200;
constexpr std::size_t kCharacters = std::size_t{4} << 20;

constexpr std::size_t kElementCharacters = std::size_t{256} << 10;
constexpr int kElements = 100;
constexpr std::size_t kPointCharacters = std::size_t{8} << 20;
constexpr int kPointHolders = 4;

// Where the large game holds its strings.
enum class Strings { none, data_and_global, script_variables, list, map };

// Runs a line of the game's, as the main script would.
void RunLine(const std::wstring& line) {
    tdl::ParseHandler handler(line, tdl::ParseType::other_source);
    handler.ParseLine_Actual(0, true, tdl::CommandResult::success);
}

void AddStrings(tdl::test::ScriptRunner& runner, Strings strings) {
    using tdl::VNVar;
    using tdl::VNVarRange;
    if (strings == Strings::list || strings == Strings::map) {
        runner.SetVar(L"element", VNVar(tdl::tstring(kElementCharacters, L'e'), VNVarRange::DATA));
        if (strings == Strings::list) {
            RunLine(L"datavar list = tdCreateVarList(" + std::to_wstring(kElements) + L", element)");
        } else {
            RunLine(L"datavar map = tdCreateVarHashMap()");
            for (int i = 0; i < kElements; ++i) RunLine(L"datavar map[\"k" + std::to_wstring(i) + L"\"] = element");
        }
        // A line after them, as a game has: the text of the line just run, which the objects a
        // load makes take as their place, holds the value its groups gave, here the text.
        RunLine(L"datavar made = 1");
        runner.StepFrames(1);
    } else if (strings == Strings::data_and_global) {
        runner.SetVar(L"story", VNVar(tdl::tstring(kCharacters, L's'), VNVarRange::DATA));
        runner.SetVar(L"album", VNVar(tdl::tstring(kCharacters, L'g'), VNVarRange::GLOBAL));
    } else if (strings == Strings::script_variables) {
        // As the script's own lines hold them: one text, copied by assignments.
        auto& locals = runner.MainParser().Variables.pushCurVal();
        locals[L"a"] = VNVar(tdl::tstring(kCharacters, L'a'), VNVarRange::TEMP_LOCAL);
        locals[L"b"] = locals[L"a"];
        runner.SetVar(L"c", VNVar(VNVarRange::DATA, locals[L"a"].value));
    }
}

// The best time of a rollback to a point made just before, in seconds; -1 when one failed.
double RollbackSeconds(int rounds, Strings strings) {
    tdl::test::TempProject project;
    project.Write("Data/Scripts/bench.txt", "\n");
    tdl::test::ScriptRunner runner(project);
    if (!runner.Start(L"bench.txt")) return -1;
    tdl::bench::FillGame(runner, kVariables, kObjects);
    AddStrings(runner, strings);
    tdl::CGameStateMgr& game = tdl::CGameStateMgr::GetInstance();
    tdl::CoreVars& core = tdl::CoreHelper::CoreVars();
    // The load runs at once, as the frame's drain would run it.
    const tdl::RunMode mode = core.runMode;
    core.runMode = tdl::RunMode::no_managers;
    double best = 1e30;
    for (int i = 0; i < rounds && best >= 0; ++i) {
        game.ClearRollbackPoints();
        if (!game.saveSaveData(tdl::NFilepath(L"_rollback_bench"), {false, 0, 0, true})) {
            best = -1;
            break;
        }
        best = std::min(best, tdl::bench::BestSeconds(1, [&] { return game.Rollback(); }));
    }
    core.runMode = mode;
    return best;
}

// Where the point's game holds its texts.
enum class Holders { script_variables, globals };

// The best time of a rollback point, in seconds; -1 when one failed.
double RollbackPointSeconds(int rounds, Holders holders) {
    using tdl::VNVar;
    using tdl::VNVarRange;
    tdl::test::TempProject project;
    project.Write("Data/Scripts/bench.txt", "\n");
    tdl::test::ScriptRunner runner(project);
    if (!runner.Start(L"bench.txt")) return -1;
    tdl::bench::FillGame(runner, kVariables, kObjects);
    const VNVar text(tdl::tstring(kPointCharacters, L't'), VNVarRange::TEMP_LOCAL);
    auto& locals = runner.MainParser().Variables.pushCurVal();
    for (int i = 0; i < kPointHolders; ++i) {
        const std::wstring name = L"t" + std::to_wstring(i);
        if (holders == Holders::globals) {
            runner.SetVar(name, VNVar(VNVarRange::GLOBAL, text.value));
        } else {
            locals[name] = text;
        }
    }
    tdl::CGameStateMgr& game = tdl::CGameStateMgr::GetInstance();
    int count = 0;
    return tdl::bench::BestSeconds(rounds, [&] {
        RunLine(L"globalvar seen = " + std::to_wstring(++count));
        return game.saveSaveData(tdl::NFilepath(L"_rollback_bench"), {false, 0, 0, true});
    });
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const double plain = RollbackSeconds(rounds, Strings::none);
    const double globals = RollbackSeconds(rounds, Strings::data_and_global);
    const double scripts = RollbackSeconds(rounds, Strings::script_variables);
    const double list = RollbackSeconds(rounds, Strings::list);
    const double map = RollbackSeconds(rounds, Strings::map);
    const double pointScripts = RollbackPointSeconds(rounds, Holders::script_variables);
    const double pointGlobals = RollbackPointSeconds(rounds, Holders::globals);
    if (plain < 0 || globals < 0 || scripts < 0 || list < 0 || map < 0 || pointScripts < 0 || pointGlobals < 0) {
        std::printf("a rollback point could not be made or loaded\n");
        return 1;
    }
    std::printf("rollback without large strings:               %9.3f ms\n", plain * 1000.0);
    std::printf("rollback with 32 MB in a data and a global:    %9.3f ms\n", globals * 1000.0);
    std::printf("rollback with 4 Mi characters in 3 variables:  %9.3f ms\n", scripts * 1000.0);
    std::printf("rollback with a list of 100 copies of 256 Ki:  %9.3f ms\n", list * 1000.0);
    std::printf("rollback with a map of 100 copies of 256 Ki:   %9.3f ms\n", map * 1000.0);
    std::printf("point with 8 Mi characters in 4 script vars:   %9.3f ms\n", pointScripts * 1000.0);
    std::printf("point with 8 Mi characters in 4 globals:       %9.3f ms\n", pointGlobals * 1000.0);
    std::printf("data and global / without: %.2f\n", globals / plain);
    std::printf("script variables / without: %.2f\n", scripts / plain);
    std::printf("list / without: %.2f\n", list / plain);
    std::printf("map / without: %.2f\n", map / plain);
    std::printf("point, globals / script variables: %.2f\n", pointGlobals / pointScripts);
    return 0;
}
