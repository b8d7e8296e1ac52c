/*
 * Plays short command scripts through the shared movie fixture and checks what they leave behind
 * in the objects, the log and the list of result codes. Most tests walk a table of cases: Run
 * plays the script for some frames, then the case reads the outcome. A `prev` line in a script
 * puts the code of the command just before it into `results`, so its place decides which command
 * is judged. Cases reuse names such as m1 and compare `results` as a whole, so they count on Run
 * starting afresh. The last tests set game settings around Run to see how skipping and volume act
 * on a movie.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/MovieTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;

TEST_F(MovieTest, TheMovieCommandsMakeSwitchKeyAndFinishMovies) {
    struct Case {
        const char* name;
        std::string script;
        int frames;
        // Runs after the script's frames have passed; a check may step further frames itself, as
        // the last case does.
        std::function<void()> check;
    };
    const Case cases[] = {
        {"movie0 starts transparent, silent and playing, and a volume line fades it in",
         "movie0 m1 intro.mpg 3 4 1 repeat\nvolume m1 100% 1000\n", 12,
         [] {
             NMovie* m = Movie(L"m1");
             ASSERT_TRUE(m);
             // The volume line touches the sound alone: the picture keeps alpha 0 while the fade
             // runs.
             EXPECT_EQ(m->GetState().GetComponent<CColour>().GetColour().a, 0.f);
             EXPECT_EQ(StateOf(L"m1"), PlayState::playing);
             // After 12 frames the fade of length 1000 is still under way, so a band from 30 to 70
             // is accepted instead of one exact value.
             const float halfway = VolumeOf(L"m1");
             EXPECT_GT(halfway, 30.f);
             EXPECT_LT(halfway, 70.f);
             EXPECT_EQ(m->GetState().GetComponent<CTransform>().GetXY(), (CoreMath::Vector2<float>{3, 4}));
         }},
        {"repeat loops and reads the camera at token 7", "movie m1 intro.mpg 0 0 1 repeat on_camera\n", 15,
         [] {
             NMovie* m = Movie(L"m1");
             ASSERT_TRUE(m);
             EXPECT_TRUE(m->IsRepeating());
             // The command word counts as token 0: m1 is 1, the file 2, the three numbers 3 to 5,
             // `repeat` 6, and so `on_camera` 7.
             EXPECT_EQ(m->GetState().GetComponent<CRenderable>()._camera_relationship, CameraRelationship::on_camera);
             EXPECT_EQ(StateOf(L"m1"), PlayState::playing);
             EXPECT_EQ(VolumeOf(L"m1"), 100.f);
         }},
        {"a second movie of the name replaces the first; a missing file keeps it",
         "movie m1 intro.mpg 0 0 1\nmovie m1 other.mpg 0 0 1\nmovie m1 gone.mpg 0 0 1\nprev\n", 1,
         [this] {
             // The single code belongs to the third line, which fails on gone.mpg. By then
             // other.mpg has already taken the place of intro.mpg, and the failure must not remove
             // it.
             EXPECT_THAT(results, ElementsAre(12));
             EXPECT_EQ(Movie(L"m1")->getPlayFilepath(), NFilepath(L"Movies/other.mpg"));
         }},
        {"setMovie to another size keeps the old movie",
         "movie m1 intro.mpg 0 0 1\nsetMovie m1 wide.mpg\nprev\nsetMovie m1 other.mpg\nprev\n", 1,
         [this] {
             // wide.mpg is refused with 12, then other.mpg, which has the size of intro.mpg, is
             // accepted with 0. The path below therefore comes from the second setMovie.
             EXPECT_THAT(results, ElementsAre(12, 0));
             EXPECT_THAT(runner->Log(), Contains(L"new movie size != current movie size."));
             EXPECT_EQ(Movie(L"m1")->getPlayFilepath(), NFilepath(L"Movies/other.mpg"));
         }},
        {"setMovie on a target that is no movie",
         "soundEffect s click.wav\nmovie m1 intro.mpg 0 0 1\nsetMovie m1, s other.mpg\nprev\n", 1,
         [this] {
             // One unsuitable name in the target list is enough for the whole line to answer 12,
             // although m1 is a movie.
             EXPECT_THAT(results, ElementsAre(12));
             EXPECT_THAT(runner->Log(), Contains(L"obj: 's' is not a movie."));
         }},
        {"movieChromakey with a colour token, with channels and debug, and off",
         "movie m1 intro.mpg 0 0 1\nmovieChromakey m1 #00FF00 0.4 0.1 0.1\nprev\n"
         "movie m2 intro.mpg 0 0 1\nmovieChromakey m2 0 255 0 0.4 0.1 0.2 true\n"
         "movie m3 intro.mpg 0 0 1\nmovieChromakey m3 #00FF00 0.4 0.1 0.1\nmovieChromakey m3 false\n",
         1,
         [this] {
             // Only the first chromakey line is followed by `prev`, hence one code for three
             // movies.
             EXPECT_THAT(results, ElementsAre(0));
             const ChromaKey& first = Movie(L"m1")->GetState().chromakey;
             EXPECT_TRUE(first.use);
             EXPECT_FALSE(first.debug);
             // The colour token has no alpha part; the key fills in 255.
             EXPECT_EQ(first.colour, (CoreMath::Colour{0, 255, 0, 255}));
             EXPECT_FLOAT_EQ(first.similarity, 0.4f);
             const ChromaKey& second = Movie(L"m2")->GetState().chromakey;
             EXPECT_TRUE(second.use && second.debug);
             // Three channel numbers stand where one colour token would, which moves the later
             // settings two places on: spill is token 5 for m1 but token 7 here. The value 0.2,
             // unlike the 0.1 before it, shows that the right token was read.
             EXPECT_FLOAT_EQ(second.spill, 0.2f);
             const ChromaKey& third = Movie(L"m3")->GetState().chromakey;
             // `false` clears the use flag alone; the settings given earlier stay in the state.
             EXPECT_FALSE(third.use);
             EXPECT_FLOAT_EQ(third.similarity, 0.4f) << "kept";
         }},
        {"movieFinishType keeps the last picture of an ended movie", "movie m1 intro.mpg 0 0 1\nmovieFinishType m1 1\n",
         20,
         [] {
             // Twenty frames are enough for intro.mpg to end, and keeping its last picture does
             // not stop the state from becoming finished.
             EXPECT_EQ(Movie(L"m1")->GetState().on_finish_display_type, 1);
             EXPECT_EQ(StateOf(L"m1"), PlayState::finished);
         }},
        {"pause reaches a movie and two sounds; play leaves a playing sound alone",
         "movie m1 intro.mpg 0 0 1\nsoundEffect s1 click.wav\nsoundEffect s2 hum.wav\nsoundEffect s3 hum.wav\n"
         "pause m1, s1, s2\nplay s3\n",
         1,
         [] {
             EXPECT_EQ(StateOf(L"m1"), PlayState::paused);
             EXPECT_EQ(StateOf(L"s1"), PlayState::paused);
             EXPECT_EQ(StateOf(L"s2"), PlayState::paused);
             EXPECT_EQ(StateOf(L"s3"), PlayState::playing);
             // The object's state and the movie player beneath it each have a play state; the
             // pause has to arrive at both.
             EXPECT_EQ(Movie(L"m1")->GetMovie()->GetPlayState(), PlayState::paused);
         }},
        {"volume2 adds over its time, volume sets at once",
         "soundEffect s1 hum.wav\nvolume s1 50%\nsoundEffect s2 hum.wav\nvolume2 s2 -20% 80\n", 4,
         [] {
             EXPECT_EQ(VolumeOf(L"s1"), 50.f);
             // The sound starts at 100 and -20 is added, giving 80. The 80 in the script is the
             // length of the change, which is over within the 4 frames.
             EXPECT_EQ(VolumeOf(L"s2"), 80.f);
         }},
        {"play on an ended movie reports the end again at once", "movie m1 other.mpg 0 0 1\n", 10,
         [this] {
             ASSERT_EQ(StateOf(L"m1"), PlayState::finished);
             // Sets the state directly instead of using a `play` line. The two frames that follow
             // are too few to play other.mpg through again, so finished can only mean that the end
             // was noticed at once.
             Movie(L"m1")
                 ->GetState(NStateGetMethod::PUSH)
                 .GetComponent<CPlayable>()
                 .SetPlayState(PlayState::playing, false);
             Step(2);
             EXPECT_EQ(StateOf(L"m1"), PlayState::finished);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.script, c.frames);
        c.check();
    }
}

// In these cases 15 answers a token that cannot be read as what the command needs, and 12 a target
// or file that cannot be used. Where a case has two lines, the first only sets the scene and
// `prev` reports the second.
TEST_F(MovieTest, BadLinesAnswerTheirCodes) {
    struct Case {
        const char* name;
        std::string line;
        int result;
        std::vector<std::wstring> messages;
    };
    const Case cases[] = {
        {"a position that is no number", "movie m1 intro.mpg x 0 1", 15, {}},
        {"a missing file", "movie m1 gone.mpg 0 0 1", 12, {}},
        {"bytes that are no movie",
         "movie m1 notmovie.mpg 0 0 1",
         12,
         {L"[NMovie::loadMovieFromFile] openFromStream FAILED. filepath: /movies/notmovie.mpg"}},
        {"a movie's name taken by a sound", "soundEffect m1 click.wav\nmovie m1 intro.mpg 0 0 1", 12, {}},
        {"movieChromakey of no movie", "movieChromakey m9 true", 12, {L"no movie exists with name: 'm9'"}},
        {"movieChromakey with a setting that is no number",
         "movie m1 intro.mpg 0 0 1\nmovieChromakey m1 #00FF00 a 0.1 0.1",
         15,
         {}},
        {"movieFinishType of no movie", "movieFinishType m9 1", 12, {L"no movie exists with name: 'm9'"}},
        {"movieFinishType with no number", "movie m1 intro.mpg 0 0 1\nmovieFinishType m1 x", 15, {}},
        {"volume without a percent", "soundEffect s click.wav\nvolume s 50", 15, {}},
    };
    // The file has to exist, so that the lookup succeeds and it is the decoding of its 4096 bytes
    // that fails.
    project.Write("Data/Movies/notmovie.mpg", std::string(4096, 'x'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRunner& run = Run(c.line + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(c.result));
        // A case without messages passes here whatever the log holds; only its code is checked.
        EXPECT_THAT(run.Log(), IsSupersetOf(c.messages));
    }
}

// A wrong debug word is refused before the key changes.
TEST_F(MovieTest, AChromakeyLineWithABadDebugWordChangesNothing) {
    Run("movie m1 intro.mpg 0 0 1\nmovieChromakey m1 #00FF00 0.4 0.1 0.1 maybe\nprev\n");
    EXPECT_THAT(results, ElementsAre(15));
    // The colour and the three numbers before `maybe` are valid. Had they been stored as they were
    // read, the key would be on with similarity 0.4.
    EXPECT_FALSE(Movie(L"m1")->GetState().chromakey.use);
    EXPECT_FLOAT_EQ(Movie(L"m1")->GetState().chromakey.similarity, 0.f);
}

TEST_F(MovieTest, WhileTextIsSkippedOnlyARepeatingMovieIsMade) {
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        // The skip settings must be in force when the movie line is read, so they are made between
        // Begin and Run.
        Begin();
        SetSwitchVar(L"vn_sysTextSkipOn", true);
        CoreHelper::SysVars().sysTextSkipMethod = 0;  // all text, read or not
        CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::skip;
        Run(std::string("movie m1 intro.mpg 0 0 1") + (repeat ? " repeat" : "") + "\nprev\n", 1, true);
        // The plain movie is passed over with code 7 and leaves no object, while the repeating one
        // answers 0 and exists.
        EXPECT_THAT(results, ElementsAre(repeat ? 0 : 7));
        EXPECT_EQ(Movie(L"m1") != nullptr, repeat);
    }
}

TEST_F(MovieTest, TheMovieIsHeardAtItsVolumeUnderTheMasterVolumeInPlayModeOnly) {
    struct Case {
        const char* name;
        bool gameplay;
        bool masterOn;
        float master;
        bool kindsOff;  // the music, voice and effect settings off and at 0
        float expected;
    } const cases[] = {
        {"full", true, true, 100.f, false, 100.f},
        {"master at 50", true, true, 50.f, false, 50.f},
        {"master off", true, false, 100.f, false, 0.f},
        {"outside play mode", false, true, 100.f, false, 0.f},
        {"the music, voice and effect settings change nothing", true, true, 100.f, true, 100.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("movie m1 intro.mpg 0 0 1 repeat\n");
        // The settings change while the movie is already playing, so the two frames below must
        // carry them to the player.
        CoreHelper::CoreVars().gameplaymode = c.gameplay;
        SetSwitchVar(L"vn_sysMasterVolumeOn", c.masterOn);
        SetVolumeVar(L"vn_sysMasterVolume", c.master);
        if (c.kindsOff) {
            for (const wchar_t* on : {L"vn_sysBgmVolumeOn", L"vn_sysVoiceVolumeOn", L"vn_sysSfxVolumeOn"})
                SetSwitchVar(on, false);
            for (const wchar_t* volume : {L"vn_sysBgmVolume", L"vn_sysVoiceVolume", L"vn_sysSfxVolume"})
                SetVolumeVar(volume, 0.f);
        }
        Step(2);
        ASSERT_TRUE(Movie(L"m1"));
        // Reads the player's own volume, where the master has been applied: a movie at 100 under a
        // master at 50 is heard at 50.
        EXPECT_FLOAT_EQ(Movie(L"m1")->GetMovie()->getVolume(), c.expected);
        // One case leaves play mode; it is restored before the next script runs.
        CoreHelper::CoreVars().gameplaymode = true;
    }
}

}  // namespace
}  // namespace tdl::test
