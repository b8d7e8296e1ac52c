#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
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

// What the reader does in the middle of the script's wait between the voice and its line.
enum class Act : std::uint8_t {
    none,
    click,            // a click, which ends skipping
    choose,           // a click on the button of a choice
    load,             // a load of the game saved at the line before
    rollback,         // a rollback
    launched_before,  // nothing, but an earlier launch read up to the wait after the voice
};

// Where the script stands at the end.
enum class Then : std::uint8_t {
    waits_at_line,  // at the voice's line, for the reader
    reads_to_end,   // skipping read on past the voice's line to the end
    back_at_start,  // the load or the rollback took it back before the voice
};

const char* const kVoice = "voice v two.wav\n";

// A voice `v` (two.wav, two seconds) and its line "Heard.", with `between` in between and
// `stop` just before the line; `beside` starts a second script or a timer before the voice,
// and `voice` is the line that makes it. The reader starts skipping at the line before the
// voice, or reads on there with a click.
struct Neighbour {
    const char* name;
    bool skipping;
    const char* between;
    const char* stop;
    Act act;
    bool heard_in_wait;    // heard before its line is shown
    bool heard_with_line;  // playing once its line is shown
    Then then;
    const char* beside = "";
    const char* voice = kVoice;
};

void PrintTo(const Neighbour& n, std::ostream* out) { *out << n.name; }

const char* const kStop = "textReadSkip false\n";
// Waits for another object's tween, shorter and longer than the voice, and one it outlasts
// by a second.
const char* const kShortWait = "fadein back 300 skipNone\nwait tween_finish back\n";
const char* const kLongWait = "fadein back 3000 skipNone\nwait tween_finish back\n";
const char* const kWait = "fadein back 1000 skipNone\nwait tween_finish back\n";
// A click on a choice is the button's alone: the script ends skipping after it.
const char* const kChoice = "button yes pick.png 380 170 0 datavar chose = 1\nwait buttonSelect yes\ntextReadNormal\n";
const char* const kVoiceFade = "fadeout v 500\nwait tween_finish v\n";
const char* const kSyncFade = ".fadein back 300 skipNone\n";
// What runs beside the story: a state loop, a parallel script that waits and goes round as
// the reference shows it, one that runs to its end without script_fin, a repeating timer;
// and a parallel script that makes the voice and ends.
const char* const kStateLoop = "bg0 lamp voice.png\nstateLoop lamp loop.txt st_ on\n";
const char* const kBeat = "parallel_script beat.txt\n";
const char* const kSideToItsEnd = "parallel_script side.txt\n";
const char* const kTimer = "timer tick 50 repeat datavar ticks = 1\n";
const char* const kVoiceBySide = "parallel_script voiced.txt\n";

class VoiceNeighboursTest : public VoicedLinesTest, public testing::WithParamInterface<Neighbour> {
protected:
    static std::string Script(const Neighbour& n) {
        return std::string(
                   "textbox box 0 0 0 400 100 DejaVuSans.ttf 20\nuseTextbox box\n"
                   "textAutoWait 1\n"
                   "keyDown l.click continueRead\nkeyDown k textReadSkip true\nrestoreReadOnContinue true\n"
                   "keyDown s save 1\nkeyDown l load 1\nkeyDown r rollback\nrollback_point_AutoAdd 1\n") +
               (n.act == Act::launched_before ? "textSkipMode 1\n" : "textSkipMode 0\n") +
               "bg0 back voice.png\n"
               "\"Start.\n~\n" +
               n.beside + n.voice + n.between + n.stop + "\"Heard.\n~\n\"Last.\n~\ndatavar done = 1\n";
    }
    static const wchar_t* ActKey(Act act) {
        switch (act) {
            case Act::click:
            case Act::choose: return L"l.click";
            case Act::load: return L"l";
            case Act::rollback: return L"r";
            default: return nullptr;
        }
    }
    // A key pressed, and let go in the next frame.
    void Press(const wchar_t* name) {
        runner->Host().Input().Queue(InputReport::EngineKey(name, false));
        Frames(1);
        runner->Host().Input().Queue(InputReport::EngineKey(name, true));
    }
    bool LineShown() { return std::find(Shown().begin(), Shown().end(), "Heard.") != Shown().end(); }

    // Frames into the wait at which the reader acts; frames after the line is shown at
    // which its voice is listened for; frames the script is given.
    static constexpr int kActAt = 20;
    static constexpr int kAfterLine = 3;
    static constexpr int kObserve = 300;
};

// Skipping leaves a voice as normal reading does while the script waits, whatever it waits
// for: the voice plays. The voice ends when skipping reads on past its line; where skipping
// stops before its line, it keeps playing with it.
TEST_P(VoiceNeighboursTest, AVoiceIsHeardWhileTheScriptWaitsAndEndsWhenSkippingReadsPastItsLine) {
    const Neighbour& n = GetParam();
    project.Write("Data/Images/pick.png", Png8(200, 200, 4, std::vector<std::uint8_t>(200 * 200 * 4, 200)));
    project.Write("Data/Scripts/loop.txt", "bookmark st_on\nwait 100\n");
    project.Write("Data/Scripts/beat.txt", "bookmark beat\nwait 100\ndatavar beats = 1\njump beat\n");
    project.Write("Data/Scripts/side.txt", "datavar side = 1\n");
    project.Write("Data/Scripts/voiced.txt", kVoice);
    const std::string script = Script(n);
    if (n.act == Act::launched_before) {
        // The first launch reads the line before the voice and quits in the wait after it:
        // the next one skips up to the voice's line, which it has not read.
        Start(script);
        Frames(kSettle);
        Press(L"l.click");
        Frames(kActAt);
        ASSERT_FALSE(LineShown());
        Restart();
    }
    Start(script);
    Frames(kSettle);
    ASSERT_THAT(Shown(), ElementsAre("Start."));
    if (n.act == Act::load) Key(L"s");
    audio.Clear();
    Press(n.skipping ? L"k" : L"l.click");

    const wchar_t* key = ActKey(n.act);
    std::optional<std::size_t> soundBeforeLine;
    std::optional<float> levelWithLine;
    for (int frame = 0, lineFrame = -1; frame < kObserve && !levelWithLine; ++frame) {
        if (key && frame == kActAt) runner->Host().Input().Queue(InputReport::EngineKey(key, false));
        if (key && frame == kActAt + 1) runner->Host().Input().Queue(InputReport::EngineKey(key, true));
        Frames(1);
        if (lineFrame < 0 && LineShown()) {
            lineFrame = frame;
            soundBeforeLine = audio.FrameCount();
        }
        if (lineFrame >= 0 && frame == lineFrame + kAfterLine) levelWithLine = LastLeft();
    }
    Frames(kSettle);

    const float before = audio.Peak(0, soundBeforeLine.value_or(audio.FrameCount()));
    if (n.heard_in_wait) {
        EXPECT_NEAR(before, kTwo, kTolerance) << "the voice is heard before its line";
    } else {
        EXPECT_EQ(before, 0.f) << "nothing is heard before the line";
    }
    EXPECT_NEAR(levelWithLine.value_or(0.f), n.heard_with_line ? kTwo : 0.f, kTolerance) << "with its line";
    if (!n.heard_in_wait && !n.heard_with_line) {
        EXPECT_EQ(audio.Peak(0, audio.FrameCount()), 0.f) << "the voice is never heard";
    }
    switch (n.then) {
        case Then::waits_at_line:
            EXPECT_THAT(Shown(), ElementsAre("Start.", "Heard.")) << "the script waits at the line";
            EXPECT_FALSE(Done());
            break;
        case Then::reads_to_end: EXPECT_TRUE(Done()) << "skipping read on to the end"; break;
        case Then::back_at_start:
            EXPECT_FALSE(LineShown());
            EXPECT_FALSE(Done());
            EXPECT_TRUE(getObjsWithNType(NType::sound_voice).empty()) << "no voice plays";
            EXPECT_EQ(audio.Peak(audio.FrameCount() - MsFrames(100), MsFrames(100)), 0.f);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, VoiceNeighboursTest,
    testing::Values(
        Neighbour{"no wait, skipping", true, "", kStop, Act::none, false, true, Then::waits_at_line},
        Neighbour{"no wait, reading", false, "", "", Act::none, false, true, Then::waits_at_line},
        Neighbour{"wait 500, which skipping skips", true, "wait 500\n", kStop, Act::none, false, true,
                  Then::waits_at_line},
        Neighbour{"wait 500, reading", false, "wait 500\n", "", Act::none, true, true, Then::waits_at_line},
        Neighbour{"a wait for another object shorter than the voice, skipping", true, kShortWait, kStop, Act::none,
                  true, true, Then::waits_at_line},
        Neighbour{"a wait for another object longer than the voice, skipping", true, kLongWait, kStop, Act::none, true,
                  false, Then::waits_at_line},
        Neighbour{"a wait for another object longer than the voice, reading", false, kLongWait, "", Act::none, true,
                  false, Then::waits_at_line},
        Neighbour{"a sync fade, skipping", true, ".fadein back 300 skipNone\n", kStop, Act::none, true, true,
                  Then::waits_at_line},
        Neighbour{"a sync move, skipping", true, ".move back 50 0 300 skipNone\n", kStop, Act::none, true, true,
                  Then::waits_at_line},
        Neighbour{"a sync lua line, skipping", true, ".lua tdLog(\"lua\")\n", kStop, Act::none, false, true,
                  Then::waits_at_line},
        Neighbour{"a wait for the voice's end, skipping", true, "wait obj_destroy v\n", kStop, Act::none, true, false,
                  Then::waits_at_line},
        Neighbour{"a wait for the voice's end, reading", false, "wait obj_destroy v\n", "", Act::none, true, false,
                  Then::waits_at_line},
        // Skipping ends the fade at once, and the voice with it.
        Neighbour{"a fade on the voice awaited, skipping", true, kVoiceFade, kStop, Act::none, false, false,
                  Then::waits_at_line},
        Neighbour{"a fade on the voice awaited, reading", false, kVoiceFade, "", Act::none, true, false,
                  Then::waits_at_line},
        Neighbour{"its line shown while skipping goes on", true, "", "", Act::none, false, false, Then::reads_to_end},
        Neighbour{"a wait, then its line while skipping goes on", true, kWait, "", Act::none, true, false,
                  Then::reads_to_end},
        Neighbour{"a click that ends skipping during a wait", true, kWait, "", Act::click, true, true,
                  Then::waits_at_line},
        Neighbour{"a choice reached while skipping", true, kChoice, "", Act::choose, true, true, Then::waits_at_line},
        Neighbour{"a choice, reading", false, kChoice, "", Act::choose, true, true, Then::waits_at_line},
        Neighbour{"skip method 1 stopping at a line an earlier launch did not read", true, kWait, "",
                  Act::launched_before, true, true, Then::waits_at_line},
        Neighbour{"a load while skipping", true, kWait, "", Act::load, true, false, Then::back_at_start},
        Neighbour{"a rollback while skipping", true, kWait, "", Act::rollback, true, false, Then::back_at_start},
        // Another script's reading, or a timer's lines, beside the story end nothing of the
        // voice: only the reading of the script that made it does.
        Neighbour{"a state loop beside, skipping", true, kSyncFade, kStop, Act::none, true, true, Then::waits_at_line,
                  kStateLoop},
        Neighbour{"a state loop beside, reading", false, kSyncFade, "", Act::none, true, true, Then::waits_at_line,
                  kStateLoop},
        Neighbour{"a waiting parallel script beside, skipping", true, kSyncFade, kStop, Act::none, true, true,
                  Then::waits_at_line, kBeat},
        Neighbour{"a waiting parallel script beside, reading", false, kSyncFade, "", Act::none, true, true,
                  Then::waits_at_line, kBeat},
        Neighbour{"a parallel script at its end beside, skipping", true, kSyncFade, kStop, Act::none, true, true,
                  Then::waits_at_line, kSideToItsEnd},
        Neighbour{"a parallel script at its end beside, reading", false, kSyncFade, "", Act::none, true, true,
                  Then::waits_at_line, kSideToItsEnd},
        Neighbour{"a repeating timer beside, skipping", true, kSyncFade, kStop, Act::none, true, true,
                  Then::waits_at_line, kTimer},
        Neighbour{"a repeating timer beside, reading", false, kSyncFade, "", Act::none, true, true, Then::waits_at_line,
                  kTimer},
        Neighbour{"made by a parallel script that ends, skipping", true, kSyncFade, kStop, Act::none, true, true,
                  Then::waits_at_line, "", kVoiceBySide},
        Neighbour{"made by a parallel script that ends, reading", false, kSyncFade, "", Act::none, true, true,
                  Then::waits_at_line, "", kVoiceBySide}));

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
