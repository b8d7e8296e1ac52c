#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/InputReport.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "support/AudioTest.h"
#include "support/FontFiles.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"

// Voiced dialogue read as a game reads it: the engine on the loopback device at a fixed
// step, each frame drawn, the reader's clicks coming in through the host's input.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;

// The backlog's set-up as docs/authoring.md shows it, before the dialogue, but without its
// page prefix.
constexpr const char* kGuideSetUp =
    "touchableRes voice.png voice_on.png voice_down.png\n"
    "textbox blog 80 50 20 800 400 DejaVuSans.ttf 22\n"
    "textWordWrap blog true\n"
    "backlogConfig blog\n"
    "textbox box 40 270 10 560 70 DejaVuSans.ttf 22\n"
    "useTextbox box\n";

// Three voiced lines, each voice a constant level: "one" 0.1, "two" 0.2, "three" 0.4, so
// the mixed sound tells which of them are heard. `done` is made once the third is read.
constexpr const char* kVoicedLines =
    "textAutoWait 1\n"
    "keyDown l.click continueRead\n"
    "voice one one.wav\n"
    "\"One.\n~\n"
    "voice two two.wav\n"
    "\"Two.\n~\n"
    "voice three three.wav\n"
    "\"Three.\n~\n"
    "datavar done = 1\n";

class VoicedLinesTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        if (IsSkipped()) return;
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        gl->UseWindowTarget(kWidth, kHeight);
        project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
        const std::string picture = Png8(8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 200));
        for (const char* name : {"voice.png", "voice_on.png", "voice_down.png"}) {
            project.Write(std::string("Data/Images/") + name, picture);
        }
        project.Write("Data/Voices/one.wav", Constant(kRate * 2, kOne, kOne));
        project.Write("Data/Voices/two.wav", Constant(kRate * 2, kTwo, kTwo));
        project.Write("Data/Voices/three.wav", Constant(kRate * 2, kThree, kThree));
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    // The game at the size the guide's boxes are placed in.
    void Start(const std::string& script) {
        ScriptRunner::Options options;
        options.width = kWidth;
        options.height = kHeight;
        StartMain(script, options);
        // The pointer stands in the window, where the reader clicks.
        runner->Host().Input().Queue(InputReport::PointerPosition({kWidth / 2, kHeight / 2}));
    }
    // Frames of the update and the draw, as the player runs them.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runner->StepFrames(1);
            runner->Render();
        }
    }
    // A click, down and up, and the frames after it.
    void Click() { Key(L"l.click"); }
    // A key pressed and let go.
    void Key(const wchar_t* name) {
        runner->Host().Input().Queue(InputReport::EngineKey(name, false));
        Frames(1);
        runner->Host().Input().Queue(InputReport::EngineKey(name, true));
        Frames(kSettle);
    }
    static NBacklog& Backlog() { return *CoreHelper::Entities().pBacklog; }
    const std::vector<std::string>& Shown() { return runner->Host().dialogues; }
    // The sound frames whose left channel holds `level`, within a band a change of gain
    // passes through in a few frames.
    int FramesAt(float level) const {
        int count = 0;
        for (std::size_t i = 0; i < audio.FrameCount(); ++i) count += std::abs(audio.Left(i) - level) < kBand;
        return count;
    }
    bool Done() { return runner->Var(L"done").has_value(); }

    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;
    static constexpr float kOne = .1f;
    static constexpr float kTwo = .2f;
    static constexpr float kThree = .4f;
    static constexpr float kTolerance = .01f;
    // A voice heard for one frame of the game holds its level for more than 700 sound
    // frames; a change of gain passes through a band around a level in a few dozen.
    static constexpr float kBand = .005f;
    static constexpr int kHeard = 200;
    // Frames enough for a line to show whole, and for a line skipped to go.
    static constexpr int kSettle = 60;

    GlContext* gl = nullptr;
};

// Without a page prefix each voice after the first lands on the line of the entry before,
// and the backlog refuses it; the line is still shown and waits for its click.
TEST_F(VoicedLinesTest, EachVoicedLineWaitsForItsClickWithTheGuidesBacklog) {
    struct Case {
        const char* name;
        const char* prefix;
        bool refused;
    };
    const Case cases[] = {
        {"no page prefix", "", true},
        {"a page prefix that starts a new line", "backlogNewPagePrefix \"\\n\"\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Start(std::string(kGuideSetUp) + c.prefix + kVoicedLines);
        Frames(kSettle);
        EXPECT_THAT(Shown(), ElementsAre("One."));
        Click();
        EXPECT_THAT(Shown(), ElementsAre("One.", "Two."));
        Click();
        EXPECT_THAT(Shown(), ElementsAre("One.", "Two.", "Three."));
        EXPECT_FALSE(Done()) << "the third line waits";
        Click();
        EXPECT_TRUE(Done());
        const std::vector<std::wstring> log = runner->Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), L"backlog voice already exists at line: 0"), c.refused ? 2 : 0);
    }
}

// A second play with skip reading skips the lines read before and stops on the line the
// first play stopped on: its voice is heard, those of the lines skipped never are.
TEST_F(VoicedLinesTest, SkipReadingHearsTheVoiceOfTheLineItStopsOnAndNoneOfThoseSkipped) {
    const std::string script =
        "textbox box 0 0 0 400 100 DejaVuSans.ttf 20\nuseTextbox box\n" + std::string(kVoicedLines);
    Start(script);
    Frames(kSettle);
    Click();
    Click();
    ASSERT_THAT(Shown(), ElementsAre("One.", "Two.", "Three."));
    Restart();  // the reader quits at the third line, which stays unread

    audio.Clear();
    Start(script);
    SetSwitchVar(L"vn_sysTextSkipOn", true);
    Frames(kSettle);
    ASSERT_THAT(Shown(), Contains("Three."));
    EXPECT_FALSE(Done()) << "skipping stopped on the third line";
    EXPECT_NEAR(LastLeft(), kThree, kTolerance) << "its voice plays";
    EXPECT_LT(audio.Peak(0, audio.FrameCount()), kThree + kTolerance) << "no skipped voice was heard with it";
    EXPECT_LT(FramesAt(kOne) + FramesAt(kTwo), kHeard) << "nor before it";
}

// With skipping on, a voice is made and the script then waits for it: for its end, or for
// a fade on it. The voice is skipped, so it ends at once and so does the wait.
TEST_F(VoicedLinesTest, AWaitOnAVoiceMadeWhileSkippingEndsAtOnce) {
    struct Case {
        const char* name;
        const char* wait;
    };
    const Case cases[] = {
        {"its end", "wait obj_destroy v\n"},
        {"a fade on it", "fadeout v 500\nwait tween_finish v\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        audio.Clear();
        Start(std::string("textSkipMode 0\ntextReadSkip true\nvoice v one.wav\n") + c.wait + "datavar done = 1\n");
        Frames(10);
        EXPECT_TRUE(Done()) << "the wait ended";
        EXPECT_TRUE(getObjsWithNType(NType::sound_voice).empty());
        EXPECT_EQ(audio.Peak(0, audio.FrameCount()), 0.f) << "the skipped voice is not heard";
    }
}

// Skipping is switched off by the script between a skipped voiced line and the next one,
// after the `~` that ends the skipped line's text. The skipped line's voice is not heard;
// the next line is read in the normal mode: its voice plays with it and it waits for the
// reader, as does the line after it. A wait for another object between the voice and the
// line does not change that.
TEST_F(VoicedLinesTest, AScriptThatSwitchesSkippingOffHearsItsNextLineAndWaits) {
    struct Case {
        const char* name;
        const char* between;  // the lines between the two dialogue lines
    };
    const Case cases[] = {
        {"the voice made while skipping", "~\nvoice v two.wav\ntextReadSkip false\n"},
        {"a picture read from disk after the voice", "~\nvoice v two.wav\nbg hall voice.png\ntextReadSkip false\n"},
        {"switched off on the line of the ~, as the guide writes it", "~textReadSkip false\nvoice v two.wav\n"},
        // A wait for another object holds the script while skipping goes on, but nothing
        // of the voice: it still goes with the line where skipping stops.
        {"a wait for another object's fade after the voice",
         "~\nvoice v two.wav\nbg hall voice.png\nfadeout hall 100\nwait tween_finish hall\ntextReadSkip false\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        audio.Clear();
        Start(std::string("textbox box 0 0 0 400 100 DejaVuSans.ttf 20\nuseTextbox box\n"
                          "textAutoWait 1\nkeyDown l.click continueRead\n"
                          "textSkipMode 0\ntextReadSkip true\n"
                          "voice v one.wav\n\"One.\n") +
              c.between + "\"Two.\n~\n\"Three.\n~\ndatavar done = 1\n");
        Frames(kSettle);
        EXPECT_THAT(Shown(), ElementsAre("One.", "Two.")) << "the script waits at the second line";
        EXPECT_EQ(runner->Var(L"vn_sysTextSkipOn"), L"false");
        EXPECT_NEAR(LastLeft(), kTwo, kTolerance) << "its voice plays";
        EXPECT_LT(FramesAt(kOne), kHeard) << "the skipped line's voice is not heard";
        Click();
        EXPECT_THAT(Shown(), ElementsAre("One.", "Two.", "Three."));
        EXPECT_FALSE(Done()) << "the third line waits for the reader";
        Click();
        EXPECT_TRUE(Done());
    }
}

// A load or a rollback goes back to the line "One." while the voice of "Two." plays: the
// voice stops, the voice of "One." is not played again, and the backlog holds the loaded
// line alone, without its voice.
TEST_F(VoicedLinesTest, ALoadOrARollbackStopsTheVoiceAndTheBacklogKeepsTheLoadedLineAlone) {
    struct Case {
        const char* name;
        const wchar_t* key;
    };
    const Case cases[] = {{"a load", L"l"}, {"a rollback", L"r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Start(std::string(kGuideSetUp) +
              "backlogNewPagePrefix \"\\n\"\n"
              "rollback_point_AutoAdd 1\n"
              "keyDown s save 1\n"
              "keyDown l load 1\n"
              "keyDown r rollback\n" +
              kVoicedLines);
        Frames(kSettle);
        Key(L"s");
        Click();
        ASSERT_THAT(Shown(), ElementsAre("One.", "Two."));
        ASSERT_EQ(Backlog().GetVoices().size(), 2u);
        ASSERT_GT(LastLeft(), kTwo - kTolerance) << "the voice of the second line plays";

        Key(c.key);
        Frames(kSettle);
        EXPECT_TRUE(getObjsWithNType(NType::sound_voice).empty()) << "no voice plays";
        EXPECT_EQ(audio.Peak(audio.FrameCount() - MsFrames(100), MsFrames(100)), 0.f);
        EXPECT_THAT(Backlog().GetLines(), ElementsAre(L"One."));
        EXPECT_TRUE(Backlog().GetVoices().empty()) << "the loaded line has no voice to replay";
    }
}

// Automatic reading reads on `vn_sysAutoWait` ms after the line's voice has ended. A click
// (with restoreReadOnContinue) on a line shown whole ends automatic reading and reads on:
// the next line then waits for the reader.
TEST_F(VoicedLinesTest, AutomaticReadingWaitsFromTheEndOfTheVoiceAndAClickEndsIt) {
    Start(
        "textbox box 0 0 0 400 100 DejaVuSans.ttf 20\nuseTextbox box\n"
        "restoreReadOnContinue true\n"
        "systemvar vn_sysAutoWait = 500\n"
        "textReadAuto true\n" +
        std::string(kVoicedLines));
    int frames = 0;
    while (Shown().size() < 2 && frames < kSettle * 5) {
        Frames(1);
        ++frames;
    }
    const double ms = frames * 1000.0 / 60.0;
    EXPECT_GE(ms, 2000.0 + 500.0) << "the voice lasts two seconds";
    EXPECT_LT(ms, 2000.0 + 500.0 + 100.0);

    Frames(kSettle);
    Click();
    EXPECT_THAT(Shown(), ElementsAre("One.", "Two.", "Three.")) << "the click reads on";
    EXPECT_EQ(runner->Var(L"vn_sysTextAutoOn"), L"false");
    Frames(kSettle * 5);
    EXPECT_FALSE(Done()) << "the third line waits for the reader";
}

}  // namespace
}  // namespace tdl::test
