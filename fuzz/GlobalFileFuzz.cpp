// libFuzzer target for the global file: the input is the global document as the engine
// writes it before its signature and the scramble, and is signed as it. The engine starts
// with it in place (its start-up reads the global variables), records and writes its globals
// again, and reads the file it wrote back through a fresh manager. An unreadable file is kept
// aside and the game starts without it; nothing may crash, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "FuzzProject.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tdl::test::TempProject& project = tdl::fuzz::FuzzProject();
    project.Remove("SaveData/global0.mcdat.unreadable", tdl::test::TempProject::Where::write);
    tdl::fuzz::WriteStoredFile("SaveData/global0.mcdat", tdl::fuzz::Bytes(data, size), tdl::SaveFileKind::global);
    tdl::test::ScriptRunner runner(project);
    project.Write("Data/Scripts/fuzz_globals.txt", "globalvar fuzzSeen = 1\n");
    runner.Start(L"fuzz_globals.txt");
    runner.RunUntilIdle(5);
    tdl::CGameStateMgr& game = tdl::CGameStateMgr::GetInstance();
    if (game.record_global_variables()) game.SaveGlobalInfo(true);
    tdl::CGameStateMgr::Recreate();
    tdl::CoreHelper::SysVars().LoadGlobalVars(tdl::CGameStateMgr::GetInstance().GetGlobalDoc());
    return 0;
}
