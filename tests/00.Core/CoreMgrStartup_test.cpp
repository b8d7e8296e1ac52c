/*
 * Starts and closes a whole engine on a small project written to a temporary directory, then
 * inspects what is left behind. Each test writes its game files first, because EngineRun::Init
 * reads them, and then compares the managers that exist, the core's states, the captured log and
 * the list of failed checks. The managers are reached through their classes' static accessors, so
 * Exists() shows how far a start-up or a close got. The failing starts pin the order of the steps,
 * while the close tests pin what is saved, what is dropped and what stays.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/EventFunction.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Media/Sounds/NSound.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "Platform/Files/FlushHold.h"
#include "support/EngineRun.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/SoundFiles.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// Holds the project as a member, so it is made before and destroyed after any engine a test body
// declares, and the files stay in place while the engine closes.
class EngineStartup : public testing::Test {
protected:
    // The script ends in waitClick, so the story is still waiting, not finished, in tests that run
    // a few frames. The extra text is handed on for the settings.
    void WriteGame(const std::string& settingsExtra = "") {
        test::EngineRun::WriteGame(project, "main.txt", "x = 1\nwaitClick\n", settingsExtra);
    }
    // What the global file holds after the run: read by a game-state manager of its own.
    bool GlobalFileHasReadTracker() {
        // Destroying first drops whatever document a manager still holds in memory, so the answer
        // comes from what the run wrote. The manager made here is not destroyed again by this
        // helper.
        CGameStateMgr::Destroy();
        CGameStateMgr::Create();
        // pugixml answers a missing child with a null node, for which empty() is true, so a file
        // without the node gives false here instead of an error.
        return !CGameStateMgr::GetInstance().GetGlobalDoc().child("ReadTracker").empty();
    }

    test::TempProject project;
};

TEST_F(EngineStartup, InitBringsTheEngineUpOnTheInitialScript) {
    WriteGame();
    test::EngineRun engine(project);
    ASSERT_TRUE(engine.Init());
    const auto log = engine.Log();
    // Asked only after Init, since the stream manager that knows the directories is made by the
    // start-up.
    const tstring read = CStreamLoadMgr::GetInstance().GetReadDirectory();
    EXPECT_THAT(log, Contains(L"tdl read directory: '" + read + L"'"));
    EXPECT_THAT(log, Contains(L"tdl write directory: '" + CStreamLoadMgr::GetInstance().GetWriteDirectory() + L"'"));
    EXPECT_THAT(log, Contains(L"CoreMgr::Init complete"));
    EXPECT_THAT(log, Not(Contains(testing::HasSubstr(L"_instance")))) << "no manager is made twice or replaced unmade";
    EXPECT_TRUE(engine.Core().IsInitialised());
    EXPECT_EQ(CoreHelper::VNStateCount(), 1);
    EXPECT_TRUE(CoreHelper::IsCoreThread());
    EXPECT_TRUE(CoreHelper::IsGameplayMode());
    EXPECT_EQ(CTimeMgr::GetInstance().GetFixedUpdateFPS(), 50);
    ASSERT_TRUE(CParserMgr::GetInstance().HasMainParser());
    // No frame has been ticked yet, so the parser is ready to go on and does not wait at the
    // script's waitClick.
    EXPECT_EQ(CParserMgr::GetInstance().MainParser()->getParserState(), ParserState::PARSE_CONT);
    CoreMath::Vector2<int> size;
    engine.Host().GetWindowSize(size);
    EXPECT_EQ(size, (CoreMath::Vector2<int>{64, 48}));
    EXPECT_THAT(engine.FailedChecks(), testing::IsEmpty());
}

TEST_F(EngineStartup, AFailingCommandManagerStopsTheStartUpWithTheEarlierManagersAlive) {
    WriteGame(R"(CommandFile="missing.xml")");
    // Takes the place of the settings above and names no command file, which makes the command
    // manager's Init the step that fails.
    project.Write("Config/settings.xml",
                  R"(<Vantrelle><Settings lang="eng" InitialScript="main.txt" Width="64" Height="48"/></Vantrelle>)");
    test::EngineRun engine(project);
    EXPECT_FALSE(engine.Init());
    // A failed start-up does not undo its earlier steps: the managers made before the command
    // manager stay, while the layer manager and the first state, which come later, were never
    // made.
    EXPECT_TRUE(CStreamLoadMgr::Exists());
    EXPECT_TRUE(CLogMgr::Exists());
    EXPECT_TRUE(CTimeMgr::Exists());
    EXPECT_FALSE(CVNLayerMgr::Exists());
    EXPECT_TRUE(engine.Core().vnstates.empty());
    EXPECT_FALSE(engine.Core().IsInitialised());
    EXPECT_THAT(engine.Log(), Not(Contains(L"CoreMgr::Init complete")));
    EXPECT_THAT(engine.FailedChecks(), Contains(testing::HasSubstr("CCommandMgr::GetInstance().Init()")));
}

// The shader step comes before the CSV and command managers: a GL without the shading
// language of the built-in programs (here no GL at all) stops the start-up there.
TEST_F(EngineStartup, AGlWithoutTheNeededShadingLanguageStopsTheStartUpAtTheShaderStep) {
    WriteGame();
    test::EngineRun engine(project);
    // Starts as true so that the check below can pass only if Init really returned false.
    bool started = true;
    {
        // Lives only for the call to Init, so the checks and the engine's own teardown run after
        // it has ended.
        test::WithoutGlContext noGl;
        started = engine.Init();
    }
    EXPECT_FALSE(started);
    // The shader manager exists although its Init failed, because it is made before it is
    // initialised. The two managers after it are absent, which proves the order of the steps.
    EXPECT_TRUE(CShaderMgr::Exists());
    EXPECT_FALSE(CCSVMgr::Exists());
    EXPECT_FALSE(CCommandMgr::Exists());
    EXPECT_TRUE(engine.Core().vnstates.empty());
    EXPECT_THAT(engine.FailedChecks(), Contains(HasSubstr("CShaderMgr::GetInstance().Init()")));
    const auto log = engine.Log();
    EXPECT_THAT(log, Contains(HasSubstr(L"glsl required version 300 is not supported"))) << "the reason is logged";
    EXPECT_THAT(log, Not(Contains(L"CoreMgr::Init complete")));
}

// The start-up holds the flushes of its settings writes until it ends, whether it
// succeeds or stops part-way: a hold left open would leave every later save unflushed.
TEST_F(EngineStartup, TheSettingsWrittenDuringTheStartUpAreInPlaceAndNoFlushStaysHeld) {
    struct Case {
        const char* name;
        // Null keeps the settings that WriteGame wrote.
        const char* settings;  // in place of the game's own, when given
        bool starts;
        // A piece of text that must be found in the settings file of the write directory after the
        // run.
        const char* written;
    } const cases[] = {
        {"Starts", nullptr, true, "vn_sysWindowMode"},
        {"StopsWithoutACommandFile",
         R"(<Vantrelle><Settings lang="eng" InitialScript="main.txt" Width="64" Height="48"/></Vantrelle>)", false,
         "disableDebugLog"},
    };
    constexpr auto kWrite = test::TempProject::Where::write;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one project, so the file written by the first would still be there for
        // the second and could satisfy its check without anything being written.
        if (project.Exists("Config/settings.xml", kWrite)) project.Remove("Config/settings.xml", kWrite);
        WriteGame();
        if (c.settings) project.Write("Config/settings.xml", c.settings);
        test::EngineRun engine(project);
        EXPECT_EQ(engine.Init(), c.starts);
        // Checked while the engine is still alive, so the hold must have ended with Init itself
        // and not with the engine's destruction.
        EXPECT_FALSE(platform::FlushHold::Active());
        EXPECT_EQ(platform::FlushHold::Waiting(), 0u);
        EXPECT_THAT(project.Read("Config/settings.xml", kWrite), HasSubstr(c.written));
    }
}

// A save needs both, so every run mode makes them, run mode 3 without managers included.
TEST_F(EngineStartup, EveryRunModeHasACameraAndAMouseCursor) {
    WriteGame();
    for (const RunMode mode : {RunMode::application, RunMode::editor, RunMode::no_managers, RunMode::text_collection}) {
        SCOPED_TRACE(ToString(mode));
        // Made anew in each pass and destroyed at its end, so no two engines exist at once.
        test::EngineRun engine(project, mode);
        ASSERT_TRUE(engine.Init());
        EXPECT_NE(CoreHelper::Entities().pCamera, nullptr);
        EXPECT_NE(CoreHelper::Entities().pMouseCursor, nullptr);
    }
}

TEST_F(EngineStartup, ACommandManagerMadeBeforehandIsKept) {
    WriteGame();
    test::EngineRun engine(project);
    CCommandMgr& made = CCommandMgr::Create();
    // The table is built by hand so that there is a pointer to compare after Init. The manager's
    // address alone would not show a table built a second time.
    made.BuildCommandTable();
    const CommandTable* table = made.Commands();
    ASSERT_TRUE(engine.Init());
    EXPECT_EQ(&CCommandMgr::GetInstance(), &made);
    EXPECT_EQ(CCommandMgr::GetInstance().Commands(), table) << "no second Init";
}

TEST_F(EngineStartup, AMissingInitialScriptIsAFailedStartUp) {
    test::EngineRun::WriteGame(project, "main.txt", "x = 1");
    // The settings still name main.txt, so the start-up gets past the command manager and fails
    // only when the script is needed.
    project.Remove("Data/Scripts/main.txt");
    test::EngineRun engine(project);
    EXPECT_FALSE(engine.Init());
    EXPECT_FALSE(engine.Core().IsInitialised());
    // Unlike a failure at the command manager, which leaves no state, this one comes after the
    // first state was made.
    EXPECT_EQ(engine.Core().vnstates.size(), 1u) << "the first state stays";
    EXPECT_THAT(engine.FailedChecks(), Contains(testing::HasSubstr("tdl::CVNLayerMgr::GetInstance().Init()")));
}

TEST_F(EngineStartup, RunModeThreeMakesNoManagersAndCloseLeavesEverything) {
    // No game is written for this mode, and Init still succeeds, since none of the managers that
    // would read one is made.
    test::EngineRun engine(project, RunMode::no_managers);
    ASSERT_TRUE(engine.Init());
    EXPECT_FALSE(CTimeMgr::Exists());
    EXPECT_FALSE(CVNLayerMgr::Exists());
    EXPECT_EQ(engine.Core().vnstates.size(), 1u);
    engine.Core().CloseEngine();
    // In this mode the close does not even tell the host, and the state made by Init remains.
    EXPECT_EQ(engine.Host().closed, 0);
    EXPECT_EQ(engine.Core().vnstates.size(), 1u);
}

TEST_F(EngineStartup, CloseRunsOnceAndLeavesTheImmediateQueue) {
    WriteGame();
    test::EngineRun engine(project);
    ASSERT_TRUE(engine.Init());
    CoreMgr& core = engine.Core();
    EventFunction normal{EventKind::command_line, L"line", [] {}};
    EventFunction immediate{EventKind::key_trigger, L"key:a", [] {}};
    // One event goes into each queue and no frame runs before the close, so both are still waiting
    // when it starts. The close empties the normal queue only.
    core.PushEventFunction(normal, 0);
    core.PushEventFunction_Immediate(immediate, 0);
    core.CloseEngine();
    EXPECT_TRUE(core.IsClosed());
    EXPECT_EQ(engine.Host().closed, 1);
    EXPECT_TRUE(core._eventFunctionQueue.empty());
    EXPECT_EQ(core._eventFunctionQueue_immediate.size(), 1u);
    EXPECT_TRUE(core.vnstates.empty());
    EXPECT_FALSE(CObjMgr::Exists());
    EXPECT_FALSE(CParserMgr::Exists());
    EXPECT_FALSE(CLogMgr::Exists());
    EXPECT_TRUE(CTimeMgr::Exists()) << "the time manager outlives the close";
    // The second call must find the core closed already: the host's count stays at 1 instead of
    // going to 2.
    core.CloseEngine();
    EXPECT_EQ(engine.Host().closed, 1);
}

// A player may quit while the story waits for a fade: the scene goes with the engine, and
// no object is reported for the fade it still had.
TEST_F(EngineStartup, CloseWhileTheStoryWaitsForAFadeReportsNothing) {
    test::EngineRun::WriteGame(project, "main.txt", "bg0 back back.png\n.fadein back 800\nwaitClick\n");
    project.Write("Data/Images/back.png", test::Png8(4, 2, 4, std::vector<std::uint8_t>(4 * 2 * 4, 255)));
    test::EngineRun engine(project);
    ASSERT_TRUE(engine.Init());
    // Ten frames of 16 add up to 160, well short of the fade's 800, so the fade is still running
    // when the engine closes.
    for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(engine.StepFrame(16));
    // Guards the point of the test: without a pending fade the close would have nothing to report
    // and the last check would prove nothing.
    ASSERT_EQ(CParserMgr::GetInstance().MainParser()->getParserState(), ParserState::WAIT_CMDFIN);
    engine.Core().CloseEngine();
    EXPECT_THAT(engine.FailedChecks(), testing::IsEmpty());
}

// The global file is written after the read lines entered it, so the lines read in the
// last session are kept.
TEST_F(EngineStartup, CloseKeepsTheLinesReadInTheGlobalFile) {
    WriteGame();
    test::EngineRun engine(project);
    ASSERT_TRUE(engine.Init());
    // The ticks let the story run its first lines, so there is something read to save. Nothing but
    // the close follows them before the file is examined.
    for (int i = 0; i < 3; ++i) {
        engine.Clock().AdvanceMs(16);
        engine.Core().Tick(false);
    }
    engine.Core().CloseEngine();
    EXPECT_TRUE(GlobalFileHasReadTracker());
}

TEST_F(EngineStartup, CloseBeforeACompleteStartUpSavesNoReadLines) {
    test::EngineRun::WriteGame(project, "main.txt", "x = 1");
    project.Remove("Data/Scripts/main.txt");
    test::EngineRun engine(project);
    ASSERT_FALSE(engine.Init());
    // Closing is allowed after a failed Init, but the read lines are saved only when the start-up
    // was complete.
    engine.Core().CloseEngine();
    EXPECT_FALSE(GlobalFileHasReadTracker());
}

// Frames the host still drives after the close reach no deleted manager.
TEST_F(EngineStartup, TickAndRenderAfterTheCloseDoNothing) {
    WriteGame();
    test::EngineRun engine(project);
    ASSERT_TRUE(engine.Init());
    engine.Core().CloseEngine();
    // Time moves on before the ticks, so they are not idle merely because no time has passed. Tick
    // is then tried with both values of its argument.
    engine.Clock().AdvanceMs(100);
    engine.Core().Tick(false);
    engine.Core().Tick(true);
    engine.Core().Render(true);
    EXPECT_EQ(engine.Host().presented, 0);
    EXPECT_THAT(engine.FailedChecks(), testing::IsEmpty());
}

// The output device opens beside the start-up rather than before the first frame; a sound
// that the first frame's script line starts waits for the open and plays on the device.
TEST_F(EngineStartup, ASoundStartedOnTheFirstFrameWaitsForTheDeviceAndPlays) {
    constexpr int kRate = 44100;
    constexpr int kMaxFrames = 10;
    // Five seconds of samples, 44100 * 5 = 220500, so the tone cannot have run out by the time its
    // status is checked.
    project.Write("Data/SFX/tone.wav", test::Wav16(1, kRate, std::vector<std::int16_t>(kRate * 5, 1000)));
    test::EngineRun::WriteGame(project, "main.txt", "soundEffect s tone.wav\nwaitClick\n");
    test::EngineRun engine(project);
    ASSERT_TRUE(engine.Init());
    // The line waits for the file's load on the loader's worker, which waits for the device;
    // the next frame after the load finds the file.
    std::shared_ptr<NSound> sound;
    // Ends as soon as the object exists. The bound keeps a sound that never appears from hanging
    // the test; the assertion after the loop then fails.
    for (int frame = 0; frame < kMaxFrames && !sound; ++frame) {
        engine.Core().Tick(true);
        // The cast gives null for an object of another type as well, so the loop goes on until a
        // real NSound has that name.
        sound = std::dynamic_pointer_cast<NSound>(getObjWithName(L"s"));
        // Waiting here between frames keeps the loop from using up its ten frames before the
        // worker has finished the load.
        if (!sound) ASSERT_TRUE(test::EngineRun::AwaitBackgroundReads());
    }
    const auto log = engine.Log();
    // A machine without an output device cannot play anything, so the test is skipped, not failed.
    // The skip returns before the checks on the player.
    if (std::find(log.begin(), log.end(), L"failed to create audio context. all audio operations will fail.") !=
        log.end()) {
        GTEST_SKIP() << "no audio output device here (run with ALSOFT_DRIVERS=null)";
    }
    EXPECT_THAT(log, Not(Contains(L"audio manager not ready. cannot load audio")));
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->Player());
    EXPECT_EQ(sound->Player()->cur_source_status(), PlayState::playing);
    EXPECT_THAT(engine.FailedChecks(), testing::IsEmpty());
}

}  // namespace
}  // namespace tdl
