// libFuzzer target for the save slots: the input is a slot document as the engine writes it
// before its signature and the scramble. It is signed and stored as slot 1 of a game in play mode and loaded the way the
// load command does (queued, run when the frame drains its events); a refused document
// leaves the game as it was, an accepted one is played on for a few frames. Nothing may
// crash, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "FuzzProject.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

constexpr int kFramesAfterLoad = 30;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tdl::test::TempProject& project = tdl::fuzz::FuzzProject();
    project.Write("Data/Scripts/fuzz_story.txt", "var before = 1\nwait 100000\n");
    tdl::fuzz::WriteStoredFile("SaveData/saveslot1.mcdat", tdl::fuzz::Bytes(data, size), tdl::SaveFileKind::slot);
    tdl::test::ScriptRunner runner(project);
    runner.Start(L"fuzz_story.txt");
    runner.StepFrames(2);
    tdl::CGameStateMgr::GetInstance().loadSaveData(tdl::CGameStateMgr::SlotPath(1));
    runner.StepFrames(kFramesAfterLoad);
    return 0;
}
