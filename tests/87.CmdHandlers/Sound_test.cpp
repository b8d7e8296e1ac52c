/*
 * Tests the script commands for sound effects, music, voices, sound checkers and synchronised
 * sounds. Most tests run a short script on the audio fixture until it is idle, then compare the
 * recorded results and notes with the objects left in the scene, their files and their volumes.
 * Some set system variables between creating the engine and starting the script, because the
 * script's first lines already depend on them. Tests about time step frames further and look at
 * the scene again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Media/Music/NMusic.h"
#include "80.Obj/Media/SoundChecker/NSoundChecker.h"
#include "80.Obj/Media/Sounds/NBGVoice.h"
#include "80.Obj/Media/Sounds/NSound.h"
#include "80.Obj/Media/Sounds/NVoice.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "support/AudioTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;

// Scripts of the sound commands: `prev` records the result of the line before it, `note`
// its argument.
class SoundCommandTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // All nine files hold the same constant sound, so tests tell them apart by path. Each h_
        // number exists for the automatic voices to count through.
        for (const char* file :
             {"Data/SFX/click.wav", "Data/SFX/hum.wav", "Data/BGM/theme.wav", "Data/BGM/other.wav", "Data/Voices/a.wav",
              "Data/Voices/h_1.wav", "Data/Voices/h_2.wav", "Data/Voices/h_3.wav", "Data/Voices/rain.wav"}) {
            project.Write(file, Constant(kRate, .5f, .5f));
        }
    }

    ScriptRunner& Run(const std::string& main, ScriptRunner::Options options = {}) {
        ScriptRunner& run = StartMain(main, std::move(options));
        run.AddCommand(L"prev", [this](const ParseInfo& info) {
            results.push_back(static_cast<int>(info.prev_result));
            return CommandResult::success;
        });
        run.AddCommand(L"note", [this](const ParseInfo& info) {
            // tokens[0] is the command itself. A note without an argument records an empty string,
            // so that the call still counts.
            notes.push_back(info.tokens.size() > 1 ? info.tokens[1] : L"");
            return CommandResult::success;
        });
        run.Log();
        run.RunUntilIdle();
        return run;
    }

    // A missing object and an object without a player give different texts, so a failed comparison
    // says which it was instead of crashing.
    static tstring FileOf(const wchar_t* name) {
        NObj* obj = getObjWithName(name).get();
        if (!obj) return L"(none)";
        const auto player = obj->GetAbstractState().GetComponent<CSoundPlayer>().GetPlayer();
        return player ? player->getAudioData()->getFilepath().GetText() : L"(no player)";
    }
    // The object must exist, because the lookup is not checked.
    static float VolumeOf(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<CVolume>().val;
    }

    std::vector<int> results;
    std::vector<std::wstring> notes;
};

TEST_F(SoundCommandTest, SoundEffectsStartAtFullVolumeOrSilentAndLoopOnRequest) {
    Run("soundEffect0 se1 click.wav\nprev\nsoundEffect se2 click.wav repeat\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 0));
    // The command with 0 at its end starts the sound silent; the plain one starts it at 100.
    EXPECT_EQ(VolumeOf(L"se1"), 0.f);
    EXPECT_EQ(VolumeOf(L"se2"), 100.f);
    EXPECT_FALSE(Find<NSound>(L"se1")->Player()->isLooping());
    EXPECT_TRUE(Find<NSound>(L"se2")->Player()->isLooping());
    // Paths come back in lower case and without the Data folder: Data/SFX/click.wav is
    // /sfx/click.wav.
    EXPECT_EQ(FileOf(L"se2"), L"/sfx/click.wav");
}

TEST_F(SoundCommandTest, FailuresAnswerTheirResultsAndLeaveNoObject) {
    // Messages are compared as whole log entries, and an empty list asks for none. A null absent
    // means that the line names no object whose absence could be checked.
    struct Case {
        const char* name;
        std::string line;
        int result;
        std::vector<std::wstring> messages;
        const wchar_t* absent;
    };
    // Tokens that cannot be read answer 15, while readable ones that lead to no file, target or
    // voice type answer 12. voiceReplay with nothing to replay answers 7.
    const Case cases[] = {
        {"missing file", "soundEffect s gone.wav", 12, {L"failed to load: '/sfx/gone.wav': the file is missing ('/scripts/main.txt' line 1)"}, L"s"},
        {"unknown extension", "soundEffect s click.aac", 12, {L"failed to load: '/sfx/click.aac': the file is missing ('/scripts/main.txt' line 1)"}, L"s"},
        {"bgm name without file", "bgm main", 15, {L"Command: bgm error. invalid tokens: bgm main"}, L"main"},
        {"loopRegion without music",
         "loopRegion 1000 5000",
         12,
         {L"[Execute_loopRegion] no bgm currently playing"},
         nullptr},
        {"loopRegion of a missing music",
         "loopRegion main 1000 5000",
         12,
         {L"[Execute_loopRegion] no bgm with name: 'main' currently playing"},
         nullptr},
        {"loopRegion not numbers", "loopRegion a b", 15, {}, nullptr},
        {"soundChecker time not a number", "soundChecker c m soon note x", 15, {}, L"c"},
        {"soundChecker without its target",
         "soundChecker c m 100 note x",
         12,
         {L"could not find proper target: m"},
         L"c"},
        {"syncSound without its target", "syncSound s SFX/hum.wav m", 12, {L"could not find proper target: m"}, L"s"},
        {"bgmAutoContinue not a bool", "bgmAutoContinue yes", 15, {}, nullptr},
        {"autoVoice of an unknown type",
         "autoVoice v hero",
         12,
         {L"voice auto play type:'hero', does not exist"},
         L"v"},
        {"voiceReplay without a voice", "voiceReplay", 7, {L"Command: voiceReplay failed. assuming handled"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new engine, so that no music or object of the case before can satisfy
        // a lookup; results is the fixture's and is cleared separately.
        Restart();
        results.clear();
        ScriptRunner& run = Run(c.line + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(c.result));
        EXPECT_THAT(run.Log(), IsSupersetOf(c.messages));
        if (c.absent) {
            EXPECT_FALSE(Exists(c.absent));
        }
    }
}

TEST_F(SoundCommandTest, VoiceCommandsWorkOnlyInPlayMode) {
    ScriptRunner& run = Engine();
    // Nothing in the loop sets the mode back, so the test does so itself at its end.
    CoreHelper::CoreVars().gameplaymode = false;
    struct Case {
        // A pointer to a member of the command table lets one loop call three different commands.
        std::shared_ptr<NCommand> CommandTable::*command;
        const wchar_t* line;
        const wchar_t* message;
    };
    const Case cases[] = {
        {&CommandTable::voice, L"voice v a.wav", L"Command: voice only works in play mode."},
        {&CommandTable::bgvoice, L"bgvoice v rain.wav", L"Command: bgvoice only works in play mode."},
        {&CommandTable::autoVoice, L"autoVoice v hero", L"Command: autoVoice only works in play mode."},
    };
    // With a known voice type, autoVoice can be refused only for the mode and not for an unknown
    // hero.
    CoreHelper::SysVars().voiceAutoRes.pushCurVal()[L"hero"].format = L"h_{}.wav";
    for (const Case& c : cases) {
        // Narrows the line character by character, which is enough because the lines are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.line, c.line + std::wcslen(c.line)));
        run.Log();
        ParseInfo info(c.line);
        info.parse_type = ParseType::other_source;
        // Called directly instead of from a script: took tells whether the command accepted the
        // line as its own, result how it ended. A refusal for the mode still counts as taken.
        const auto [took, result] = (CCommandMgr::GetInstance().Commands()->*c.command)->try_ExecuteCommand(info);
        EXPECT_TRUE(took);
        EXPECT_EQ(result, CommandResult::play_mode_only);
        EXPECT_THAT(run.Log(), Contains(c.message));
        EXPECT_FALSE(Exists(L"v"));
    }
    CoreHelper::CoreVars().gameplaymode = true;
}

TEST_F(SoundCommandTest, TheSameMusicFilePlaysOnWithoutARestart) {
    ScriptRunner& run = Run("bgm theme.wav repeat\nprev\nwait 500\nbgm theme.wav\nprev\n");
    auto* music = Find<NMusic>(L"vn_sysBGM");
    ASSERT_TRUE(music);
    // The second bgm line answers 5, the result of a skipped command, and not 0.
    EXPECT_THAT(results, ElementsAre(0, 5));
    EXPECT_THAT(run.Log(), Contains(L"[Execute_bgm] bgmAutoWait. skipping command since same file: theme.wav"));
    // The wait of 500 ms lies before the second bgm line, so music started afresh would stand near
    // 0 here.
    EXPECT_GT(music->GetMusic()->getPositionMs(), 400.f);
    EXPECT_EQ(Find<NMusic>(L"vn_sysBGM"), music);
}

TEST_F(SoundCommandTest, AnotherMusicFileOrTheSwitchOffReplacesTheMusic) {
    // The file changes at the second bgm line, so it replaces the music although the switch is
    // still on. The third names the file already playing, which would be skipped with 5, but with
    // the switch off it answers 0.
    Run("bgm main theme.wav repeat\nbgm main other.wav\nprev\nbgmAutoContinue false\nprev\nbgm main other.wav\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 0, 0));
    EXPECT_EQ(FileOf(L"main"), L"/bgm/other.wav");
    EXPECT_FALSE(CoreHelper::SysVars().bgmAutoContinue.getCurVal(true));
}

TEST_F(SoundCommandTest, LoopRegionsGoToTheFirstOrTheNamedMusic) {
    // Without a name the region goes to main, the music started first, and second keeps its own
    // region.
    Run("bgm main theme.wav repeat\nbgm second other.wav\nloopRegion 100 500\nprev\nloopRegion second 200 300\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 0));
    EXPECT_EQ(Find<NMusic>(L"main")->GetState().GetLoopRegion(), (CoreMath::Vector2<int>{100, 500}));
    EXPECT_EQ(Find<NMusic>(L"second")->GetState().GetLoopRegion(), (CoreMath::Vector2<int>{200, 300}));
}

TEST_F(SoundCommandTest, BackgroundVoiceArguments) {
    // The word none stands for no volume variable. The second line leaves out the prefix and the
    // fade time, which is then 300 ms.
    Run("bgvoice bg1 rain.wav none voice_ 500\nbgvoice0 bg2 rain.wav vol\n");
    auto* first = Find<NBGVoice>(L"bg1");
    auto* second = Find<NBGVoice>(L"bg2");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->volume_var.empty());
    EXPECT_EQ(first->pause_on_voice_with_prefix, L"voice_");
    EXPECT_EQ(first->fade_total_ms, 500.f);
    EXPECT_EQ(second->volume_var, L"vol");
    EXPECT_EQ(second->fade_total_ms, 300.f);
    EXPECT_EQ(VolumeOf(L"bg2"), 0.f);
}

TEST_F(SoundCommandTest, AutoVoicesAreNumberedAndAFailureKeepsTheNumber) {
    // hero starts at 1, so v1, v2 and v3 take h_1, h_2 and h_3 and leave 4 as the next number.
    // villain starts at 7, but x_7.wav does not exist, so autoVoice answers 12 and the number
    // stays 7 for another try.
    Run("setAutoVoice hero h_{}.wav 1 vol on\nautoVoice v1 hero\nautoVoice v2 hero\nprev\n"
        "autoVoice v3 hero\nsetAutoVoice villain x_{}.wav 7\nautoVoice v4 villain\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 12));
    EXPECT_EQ(FileOf(L"v1"), L"/voices/h_1.wav");
    EXPECT_EQ(FileOf(L"v2"), L"/voices/h_2.wav");
    EXPECT_EQ(FileOf(L"v3"), L"/voices/h_3.wav");
    EXPECT_EQ(Find<NVoice>(L"v3")->volume_var, L"vol");
    EXPECT_EQ(Find<NVoice>(L"v3")->on_var, L"on");
    const auto& entries = CoreHelper::SysVars().voiceAutoRes.getCurVal(true);
    EXPECT_EQ(entries.at(L"hero").next_number, 4);
    EXPECT_EQ(entries.at(L"villain").next_number, 7);
}

TEST_F(SoundCommandTest, AFormatErrorPlaysTheFormatText) {
    // The q is no valid format for a number, so the text cannot be filled in and the log reports
    // that.
    ScriptRunner& run = Run("setAutoVoice hero h_{:q}.wav 1\nautoVoice v hero\nprev\n");
    EXPECT_THAT(results, ElementsAre(12));
    EXPECT_THAT(run.Log(), Contains(L"could not format: 'h_{:q}.wav'"));
}

TEST_F(SoundCommandTest, PlayMethodTwoRenamesAndFadesTheEarlierVoices) {
    ScriptRunner& run = Engine();
    // Set before the script starts, since the method must already hold when v2 begins.
    CoreHelper::SysVars().sysVoicePlayConfig.pushCurVal() = SysVars::VoicePlayConfig{2, 500};
    project.Write("Data/Scripts/main.txt", "voice v1 a.wav\nvoice v2 a.wav\n");
    ASSERT_TRUE(run.Start(L"main.txt"));
    run.RunUntilIdle();
    // The earlier voice is still there under its new name while it fades, which leaves the name v1
    // free.
    EXPECT_TRUE(Exists(L"v1_auto_destroyed_voice"));
    EXPECT_FALSE(Exists(L"v1"));
    EXPECT_TRUE(Exists(L"v2"));
}

TEST_F(SoundCommandTest, PlayMethodZeroReplacesOnlyTheSameName) {
    // The second v2 takes the place of the first and v1 plays on, so two voices remain of three
    // commands.
    Run("voice v1 a.wav\nvoice v2 a.wav\nvoice v2 a.wav\n");
    EXPECT_TRUE(Exists(L"v1"));
    EXPECT_TRUE(Exists(L"v2"));
    EXPECT_EQ(getObjsWithNType(NType::sound_voice).size(), 2u);
}

TEST_F(SoundCommandTest, VoiceReplayPlaysTheLastBacklogVoiceAgain) {
    ScriptRunner& run = Engine();
    SysVars& vars = CoreHelper::SysVars();
    // Stands for a voice played earlier: the replay takes its file from here and its volume
    // variable from the third token.
    vars.lastVoiceFile = L"a.wav";
    vars.lastVoiceToken3 = L"vol";
    // The voice itself stays out of the backlog, which keeps the one set above as its last.
    project.Write("Data/Scripts/main.txt", "voice v1 h_1.wav noBacklogAddition\nvoiceReplay\nprev\n");
    run.AddCommand(L"prev", [this](const ParseInfo& info) {
        results.push_back(static_cast<int>(info.prev_result));
        return CommandResult::success;
    });
    ASSERT_TRUE(run.Start(L"main.txt"));
    run.RunUntilIdle();
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_EQ(FileOf(L"vn_replay_voice"), L"/voices/a.wav");
    EXPECT_EQ(Find<NVoice>(L"vn_replay_voice")->volume_var, L"vol");
    // Every voice playing fades out.
    EXPECT_TRUE(Exists(L"v1_auto_destroyed_voice"));
}

TEST_F(SoundCommandTest, ASoundCheckerFiresOnce) {
    // The position to reach is 100 ms, and the wait of 400 ms leaves enough time for the checker
    // to fire and go.
    Run("bgm m theme.wav repeat\nsoundChecker c m 100 note fired\nprev\nwait 400\n");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_THAT(notes, ElementsAre(L"fired"));
    EXPECT_FALSE(Exists(L"c"));
    // Sixty frames are about a second, as long as theme.wav. The repeating music therefore passes
    // 100 ms again, and a checker still alive would fire a second time.
    runner->StepFrames(60);
    EXPECT_THAT(notes, ElementsAre(L"fired"));
}

// The checker's command is kept as written: its {{...}} groups (blanks inside too) take the
// values of the frame it fires in.
TEST_F(SoundCommandTest, ASoundCheckerReadsItsCommandWhenItFires) {
    // The name is needed at once, so {{ who }} becomes c when the checker is made. n is 1 then and
    // 2 when it fires: the note is 2 + 10 = 12, where an early reading would give 11.
    Run("var n = 1\nvar who = \"c\"\nbgm m theme.wav repeat\n"
        "soundChecker {{ who }} m 100 note {{n + 10}}\nprev\nvar n = 2\nwait 400\n");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_THAT(notes, ElementsAre(L"12"));
    EXPECT_FALSE(Exists(L"c"));
}

// The groups of the checker's command are worked out once, when it fires: a pop in them takes
// one card, none when the checker is made. Those of its position are worked out when it is.
TEST_F(SoundCommandTest, ASoundCheckerWorksOutItsGroupsWhenItFires) {
    // The deck starts with three cards of value 7. The first note still reads 3, so making the
    // checker took none; firing pops one, and both the deck and r then read 2. Working the group
    // out twice would leave 1. The position (50 + 50) is 100 ms.
    Run("datavar deck = tdCreateVarList(3, 7)\nbgm m theme.wav repeat\n"
        "soundChecker c m (50 + 50) datavar r = (tdSize(tdListPopFront(deck)))\nnote {{tdSize(deck)}}\nwait 400\n"
        "note {{tdSize(deck)}}\nnote {{r}}\n");
    EXPECT_THAT(notes, ElementsAre(L"3", L"2", L"2"));
    EXPECT_FALSE(Exists(L"c"));
}

TEST_F(SoundCommandTest, ASoundCheckerDiesWithItsTarget) {
    // The position 99999 lies far beyond the one-second sound, so the checker cannot fire and only
    // the loss of its target can end it.
    Run("soundEffect s click.wav repeat\nsoundChecker c s 99999 note fired\n");
    ASSERT_TRUE(Exists(L"c"));
    getObjWithName(L"s")->Destroy();
    runner->StepFrames(2);
    EXPECT_FALSE(Exists(L"c"));
    EXPECT_TRUE(notes.empty());
}

// Automatic reading (the core's own text-reading step) holds the stopped parser while a
// voice object lives and releases it in the first frame after the voice has gone.
TEST_F(SoundCommandTest, AutomaticReadingWaitsWhileAVoiceLives) {
    constexpr std::int64_t kVoiceNs = 1'000'000'000;  // a.wav lasts one second
    Engine();
    // Both variables are set before the script starts. With a waiting time of 0 the voice alone
    // decides how long the parser is held.
    SetSwitchVar(L"vn_sysTextAutoOn", true);
    runner->SetVar(L"vn_sysAutoWait", VNVar(0.f, VNVarRange::SYSTEM));
    Run("voice v a.wav\nwait\nnote after\n");
    // Without a voice at this point the stepping below would end at once and prove nothing.
    ASSERT_FALSE(getObjsWithNType(NType::sound_voice).empty());
    const std::int64_t started = runner->Clock().NowNs();
    bool releasedEarly = false;
    ASSERT_TRUE(StepUntil([&] {
        const bool gone = getObjsWithNType(NType::sound_voice).empty();
        // Latches: once a note is seen in a frame where the voice still lives, the flag stays set
        // to the end.
        releasedEarly = releasedEarly || (!gone && !notes.empty());
        return gone;
    }));
    EXPECT_FALSE(releasedEarly) << "released while the voice lived";
    // The clock is read only after the voice has started, so part of its second has already
    // passed; 950 ms is enough.
    EXPECT_GE(runner->Clock().NowNs() - started, kVoiceNs * 95 / 100) << "the voice ended early";
    runner->StepFrames(1);
    EXPECT_THAT(notes, ElementsAre(L"after"));
}

TEST_F(SoundCommandTest, SyncSoundsTakeTheirFileFromTheTopFolder) {
    // The file is given with its folder, SFX/hum.wav, whereas soundEffect takes a bare click.wav
    // and looks in the SFX folder itself.
    Run("bgm m theme.wav repeat\nsyncSound0 s SFX/hum.wav m\nprev\n");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_EQ(FileOf(L"s"), L"/sfx/hum.wav");
    EXPECT_EQ(VolumeOf(L"s"), 0.f);
}

TEST_F(SoundCommandTest, TheSwitches) {
    Run("logAmplitude true\nprev\nbgmAutoContinue false\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 0));
    EXPECT_TRUE(CoreHelper::SysVars().logAmplitude.getCurVal(true));
    EXPECT_FALSE(CoreHelper::SysVars().bgmAutoContinue.getCurVal(true));
}

}  // namespace
}  // namespace tdl::test
