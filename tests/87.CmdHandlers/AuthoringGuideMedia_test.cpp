/*
 * Plays the guide's own sample scripts in the game and checks that sounds, movies, music, pauses
 * and layers behave as the guide says. The fixture reads the guide's section and fills a project
 * with small made-up media under the names the scripts use. A test then picks a code block by its
 * opening words, runs it, steps the game frame by frame and looks at notes, script variables and
 * object positions. Timing is counted in frames of 40 ms, so the media lengths chosen in the setup
 * and the step counts in the tests depend on each other.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "80.Obj/Media/Music/NMusic.h"
#include "80.Obj/Media/Sounds/NSound.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "87.CmdHandlers/MovieTest.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "support/ImageFiles.h"
#include "support/ReferenceQuotes.h"
#include "support/ShellCommand.h"

// The section "Sound, movies and time" of docs/authoring.md, played as the guide writes it:
// each case takes its script from the section's code blocks, so that the guide shows nothing
// that is not played here.

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The section is read when the fixture is constructed, before SetUp, which stops the test if it
// came back empty. A test that changes the length of a media file here must also recheck the frame
// counts that rely on it.
class AuthoringGuideMediaTest : public MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the rest of the setup would still run.
        if (IsSkipped()) return;
        ASSERT_FALSE(section.empty()) << "no section \"Sound, movies and time\" in " << kGuidePath;
        // Half a second of samples, which gives the 500 ms that the sound tests count on.
        project.Write("Data/SFX/door_open.wav", Constant(kRate / 2, .5f, .5f));
        // 48000 silent samples at 8000 Hz make six seconds, longer than the five-second wait in
        // the music test.
        project.Write("Data/BGM/song.ogg", EncodeSound(SoundFileKind::ogg, 1, 8000, std::vector<float>(8000 * 6, 0.f)));
        // Static, so the movie is encoded once per test process and later tests only write the
        // finished bytes into their own project.
        static const std::string opening =
            MakeMpeg1({"color=c=white:s=16x16:r=25:d=3", "sine=frequency=441:sample_rate=44100:duration=3"});
        project.Write("Data/Movies/opening.mpg", opening);
        for (const char* name : {"hall.png", "sky.png", "hills.png", "trees.png"})
            project.Write(std::string("Data/Images/") + name, Png8(8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 200)));
    }

    // The section's code block that starts with `start`; fails the test when there is none.
    std::string Block(const std::string& start) const {
        // The first match wins, so `start` has to be long enough to tell blocks with similar
        // openings apart.
        for (const CodeBlock& block : CodeBlocks(section)) {
            if (block.text.starts_with(start)) return block.text;
        }
        // This failure does not stop the caller, which goes on with an empty string. Tests that
        // cut the block up need their own check first.
        ADD_FAILURE() << "the guide shows no block starting with: " << start;
        return {};
    }
    // The key goes down in one frame and up in the next.
    void Press(const wchar_t* key) {
        runner->Host().Input().Queue(InputReport::EngineKey(key, false));
        Step(1);
        runner->Host().Input().Queue(InputReport::EngineKey(key, true));
        Step(1);
    }
    // The object's horizontal position at this moment, taken from its transform. The object must
    // exist when this is called.
    static float X(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<CTransform>().GetXY().x;
    }

    const std::string section = GuideSection("## Sound, movies and time");
};

TEST_F(AuthoringGuideMediaTest, ASyncSoundReadsOnAndItsObjectIsWhatEndsAWait) {
    Run(".soundEffect door door_open.wav\nnote read\n", 0);
    EXPECT_THAT(notes, ElementsAre(L"read"));
    // The script has already read on to its note, so the object's presence shows that the sound
    // did not hold the script up.
    EXPECT_TRUE(Exists(L"door")) << "the sound still plays";

    const std::string wait = Block("soundEffect door door_open.wav\nwait obj_destroy door\n");
    struct Case {
        const char* name;
        std::string script;
        bool ends;
    } const cases[] = {
        {"a sound that ends", wait, true},
        {"a looping sound", "soundEffect door door_open.wav repeat\nwait obj_destroy door\n", false},
    };
    // The sound lasts 500 ms, 13 frames of 40 ms.
    constexpr int kSoundFrames = 13;
    // 500 ms divided by 40 is 12.5, hence 13 frames. Both cases reuse the names `door` and `done`,
    // so they count on Run starting with no notes from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.script + "note done\n", 1);
        EXPECT_THAT(notes, IsEmpty());
        // With the frame from Run this makes 9 frames, 360 ms, still well inside the sound.
        Step(kSoundFrames - 5);
        EXPECT_THAT(notes, IsEmpty()) << "the wait ends with the sound, not before";
        // 39 more frames bring the total to 48, or 1920 ms. That is past the end of the single
        // sound and more than three rounds of the looping one.
        Step(3 * kSoundFrames);
        EXPECT_EQ(notes.size(), c.ends ? 1u : 0u);
        EXPECT_EQ(Exists(L"door"), !c.ends);
    }
}

TEST_F(AuthoringGuideMediaTest, AClickEndsTheMovieWaitAndTheLineAfterItTheMovie) {
    const std::string skip = Block("keyDown enter continueRead\n");
    const std::string fadeout = "fadeout op 300\n";
    // The second case cuts this line off the end by its length, so the block must really end with
    // it.
    ASSERT_TRUE(skip.ends_with(fadeout));
    struct Case {
        const char* name;
        std::string script;
        bool ended;
    } const cases[] = {
        {"as the guide writes it", skip, true},
        {"without its last line", skip.substr(0, skip.size() - fadeout.size()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.script + "note after\n", 2);
        // Shows that the script is held at its wait before the key is pressed; otherwise the note
        // below would prove nothing.
        ASSERT_THAT(notes, IsEmpty());
        Press(L"enter");
        // Ten frames are 400 ms, enough for the 300 ms fade to finish and its object to go.
        Step(10);
        EXPECT_THAT(notes, ElementsAre(L"after"));
        EXPECT_EQ(Exists(L"op"), !c.ended);
        // Without the fade the movie is not merely left over as an object: it is still running.
        if (!c.ended) EXPECT_EQ(Movie(L"op")->GetMovie()->GetPlayState(), PlayState::playing);
    }
}

TEST_F(AuthoringGuideMediaTest, TheGuidesFfmpegLineMakesAMovieThatPlaysWithItsSound) {
    const std::string line = Block("ffmpeg -i clip.mp4 ");
    // A video of another kind, at a rate MPEG-1 does not have.
    const std::string folder = project.Path("Data/Movies");
    const ShellRun made = RunShellCommand(
        "cd " + ShellQuoted(folder) +
        " && ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc=s=64x48:r=15:d=1 -f lavfi -i "
        "sine=frequency=441:sample_rate=48000:duration=1 -c:v mpeg4 -c:a aac -shortest clip.mp4 2>&1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // The added options go in right after the program name, and the guide's own arguments follow
    // unchanged.
    const std::string quiet = "ffmpeg -nostdin -loglevel error" + line.substr(std::string("ffmpeg").size());
    // The block's last character is its line break. Left in, it would put the redirections on a
    // line of their own, and the exit code would be that line's rather than ffmpeg's.
    const ShellRun converted =
        RunShellCommand("cd " + ShellQuoted(folder) + " && " + quiet.substr(0, quiet.size() - 1) + " 2>&1 < /dev/null");
    ASSERT_EQ(converted.exitCode, 0) << converted.output;

    Run("movie m clip.mpg 0 0 1\nprev\n", 2);
    EXPECT_THAT(results, ElementsAre(0));
    ASSERT_TRUE(Movie(L"m"));
    EXPECT_TRUE(Movie(L"m")->GetMovie()->IsOpen());
    // The size of the generated clip, so the conversion kept the picture's dimensions.
    EXPECT_EQ(Movie(L"m")->GetMovie()->GetSize(), (CoreMath::Vector2<int>{64, 48}));
    EXPECT_THAT(runner->Host().errorBoxes, IsEmpty()) << "the sound opened too";
}

TEST_F(AuthoringGuideMediaTest, APressIsJudgedOnTheMusicsPlayPosition) {
    const std::string main = Block("bgm song.ogg\n");
    project.Write("Data/Scripts/judge.txt", Block("datavar press_at = tdMediaOffset(\"vn_sysBGM\")\n"));
    // Looks the music up by name at each call, so it reads the object of the current run and not
    // one from an earlier case.
    const auto position = [this] { return Find<NMusic>(L"vn_sysBGM")->GetMusic()->getPositionMs(); };
    struct Case {
        const char* name;
        float pressAt;  // ms into the music
        const wchar_t* hits;
    } const cases[] = {
        {"on the beat", 1980.f, L"1"},
        {"half a second early", 1500.f, L"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(main + "wait 5000\n", 1);
        // Stops at the first frame at or past the target. With 40 ms frames, 1980 is met somewhere
        // from 1980 to just under 2020, close around the beat at 2000.
        ASSERT_TRUE(StepUntil([&] { return position() >= c.pressAt; }));
        Press(L"space");
        // The key's script reads a line a frame.
        Step(3);
        EXPECT_EQ(runner->Var(L"hits"), c.hits);
    }

    // The position stands still while the music is paused, and moves with the game's clock.
    Run("bgm song.ogg\nwait 400\npause vn_sysBGM\nnote paused\n", 1);
    ASSERT_TRUE(StepUntil([this] { return !notes.empty(); }));
    const float paused = position();
    // Music that never started would also stand still, so the position must have moved before the
    // pause.
    EXPECT_GT(paused, 0.f);
    Step(10);
    EXPECT_EQ(position(), paused);

    // A looping sound's position goes back to its start: 800 ms into a sound of 500.
    Run("soundEffect s door_open.wav repeat\n", 20);
    EXPECT_LT(Find<NSound>(L"s")->Player()->getPositionMs(), 500.f);
}

TEST_F(AuthoringGuideMediaTest, PauseHoldsItsTargetsTweensAndTimersAndNothingElse) {
    Run(Block("cg a hall.png 0 0 1\n") + "note paused\n", 0);
    ASSERT_TRUE(StepUntil([this] { return !notes.empty(); }));
    const float x = X(L"a");
    EXPECT_GT(x, 0.f);
    // Strictly between start and end, since a finished move would hold its place without any
    // pause.
    EXPECT_LT(x, 600.f) << "paused on its way";
    const std::optional<std::wstring> ticks = runner->Var(L"ticks");
    const std::wstring others = runner->Var(L"others").value_or(L"");
    // One second, in which an unpaused move or timer would show a change.
    Step(25);
    EXPECT_EQ(X(L"a"), x);
    EXPECT_EQ(runner->Var(L"ticks"), ticks);
    EXPECT_NE(runner->Var(L"others"), others) << "the timer it does not name counts on";
}

// The guide's `play a, t` after its pause: the move and the timer it held both go on.
TEST_F(AuthoringGuideMediaTest, PlayLetsTheTweensAndTheTimerThatPauseHeldGoOn) {
    const std::string play = "play a, t";
    // This command stands in the guide's prose and not in a code block, so the test looks for the
    // sentence itself and fails if the guide no longer says it.
    ASSERT_NE(OneLine(section).find("`" + play + "` lets both go on from where they stood"), std::string::npos);
    Run(Block("cg a hall.png 0 0 1\n") + "note paused\nwait 1000\n" + play + "\nnote played\nwait\n", 0);
    ASSERT_TRUE(StepUntil([this] { return !notes.empty(); }));
    const float x = X(L"a");
    const std::optional<std::wstring> ticks = runner->Var(L"ticks");
    ASSERT_TRUE(StepUntil([this] { return notes.size() == 2; }));
    // A second has passed since the pause, yet the position is unchanged at the moment of `play`:
    // the held time is not caught up.
    EXPECT_EQ(X(L"a"), x);
    EXPECT_EQ(runner->Var(L"ticks"), ticks);
    // Longer than the timer's period.
    Step(15);
    EXPECT_GT(X(L"a"), x) << "the move goes on";
    // Still short of the end after 600 ms, so the move resumed and did not jump to its target.
    EXPECT_LT(X(L"a"), 600.f) << "from where it stood";
    EXPECT_NE(runner->Var(L"ticks"), ticks) << "the timer counts on";
}

TEST_F(AuthoringGuideMediaTest, TheGuidesLayersMoveApart) {
    const std::string layers = Block("bg far sky.png 0 0 0\n");
    // Where the layers stand before they move.
    Run(layers.substr(0, layers.find("move2")), 0);
    // Taken from a run cut off before the first `move2`, so the checks below measure distance
    // travelled and do not depend on where the layers are placed.
    const float sky = X(L"far"), hills = X(L"hills"), trees = X(L"trees");
    // The whole block runs again from the start, and 60 frames give the moves 2400 ms to finish.
    Run(layers, 60);
    // The nearer the layer, the farther it goes: 40, 120 and 240 to the left, a ratio of 1 to 3 to
    // 6.
    EXPECT_FLOAT_EQ(X(L"far") - sky, -40.f);
    EXPECT_FLOAT_EQ(X(L"hills") - hills, -120.f);
    EXPECT_FLOAT_EQ(X(L"trees") - trees, -240.f);
}

}  // namespace
}  // namespace tdl::test
