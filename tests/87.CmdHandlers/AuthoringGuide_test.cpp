#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/InputReport.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "89.Misc/HelperUtf8.h"
#include "support/FontFiles.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// The idioms and warnings of docs/authoring.md, played as the guide writes them: each case
// first finds its script text in the guide, so that the guide cannot show what is not
// played here, then plays it and checks what the guide says it does and logs.

namespace tdl {
namespace {

using testing::Contains;
using testing::Not;

using test::kGuidePath;
using test::ReadGuide;

// The warnings of the guide's examples, played as the first lines of the main script.
const std::string kWarningEndings =
    "(warning) [getVariableValue] value:'endings' DOES NOT EXIST ('/scripts/main.txt' line 1)";
std::string WarningVisitsAt(int line) {
    return "(warning) [getVariableValue] value:'visits' DOES NOT EXIST ('/scripts/main.txt' line " +
           std::to_string(line) + ")";
}
const std::string kNotABoolean = "condition expression: 'invalid' is not a boolean.";

// The guide's text box of its examples, showing every line at once.
constexpr const char* kDialogueBox = "textbox box 40 270 10 560 70 DejaVuSans.ttf 22\nuseTextbox box\ntextAutoWait 0\n";

class AuthoringGuideTest : public test::ParserTestBase {
protected:
    void SetUp() override {
        if (const std::string why = test::MissingTestFont(test::TestFont::dejaVuSans); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_FALSE(guide.empty()) << "cannot read " << kGuidePath;
        project.Write("Data/Fonts/DejaVuSans.ttf", test::ReadTestFont(test::TestFont::dejaVuSans));
        const std::string picture = test::Png8(8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 200));
        for (const char* name : {"voice.png", "voice_on.png", "voice_down.png"})
            project.Write(std::string("Data/Images/") + name, picture);
    }

    // Plays `script` to where it waits or ends; the log lines it wrote, one entry a line.
    std::vector<std::string> Play(const std::string& script) {
        runner.reset();
        StartMain(script);
        for (int i = 0; i < 3; ++i) runner->RunUntilIdle();
        std::vector<std::string> lines;
        for (const std::wstring& entry : Messages()) {
            std::istringstream text(NHelper::wideToUtf8(entry));
            for (std::string line; std::getline(text, line);)
                if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }

    std::optional<std::string> Var(const wchar_t* name) {
        const std::optional<std::wstring> value = runner->Var(name);
        if (!value) return std::nullopt;
        return NHelper::wideToUtf8(*value);
    }

    const std::string guide = ReadGuide();
};

std::ptrdiff_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

TEST_F(AuthoringGuideTest, AGlobalVariableIsMadeOnceAndCountsOnLaterStarts) {
    const std::string made = "if (endings == undefined) globalvar endings = 0\n";
    const std::string counted = "globalvar endings += 1\n";
    ASSERT_NE(guide.find("```\n" + made + "```"), std::string::npos);
    ASSERT_NE(guide.find("```\n" + counted + "```"), std::string::npos);

    // The first start makes it, with the one warning; the second finds it in the global file.
    std::vector<std::string> log = Play(made + counted);
    EXPECT_EQ(Var(L"endings"), "1");
    EXPECT_EQ(CountOf(log, kWarningEndings), 1);
    log = Play(made + counted);
    EXPECT_EQ(Var(L"endings"), "2");
    EXPECT_THAT(log, Not(Contains(kWarningEndings)));
}

// A list and a hash map made once keep the elements set in the first start through the next.
TEST_F(AuthoringGuideTest, AGlobalListAndHashMapAreMadeOnceAndKeepTheirElements) {
    const std::string made =
        "if (endings_seen == undefined) globalvar endings_seen = tdCreateVarList(3, false)\n"
        "if (met == undefined) globalvar met = tdCreateVarHashMap()\n";
    const std::string set = "globalvar endings_seen[1] = true\nglobalvar met[\"mara\"] = 2\n";
    ASSERT_NE(guide.find("```\n" + made + "```"), std::string::npos);
    ASSERT_NE(guide.find("```\n" + set + "```"), std::string::npos);
    const std::string read =
        "datavar seen1 = endings_seen[1]\ndatavar seen2 = endings_seen[2]\ndatavar mara = met[\"mara\"]\n";
    struct Start {
        const char* name;
        std::string script;
    } const starts[] = {
        {"the first start makes and sets them", made + set + read},
        {"the next finds them as they were left", made + read},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        const std::vector<std::string> log = Play(start.script);
        EXPECT_EQ(Var(L"seen1"), "true");
        EXPECT_EQ(Var(L"seen2"), "false");
        EXPECT_EQ(Var(L"mara"), "2");
        EXPECT_THAT(log, Not(Contains(testing::HasSubstr("invalid"))));
    }
}

// A question stays in its box while the script reads on; `\c` lets its buttons come at
// once, and without it they come only after a click. Each is played beside the other.
TEST_F(AuthoringGuideTest, AQuestionEndedWithBackslashCShowsItsChoicesAtOnceUnderIt) {
    const std::string choice =
        "\"Which door do you open?\\c\n~\n"
        "button door_red plate 90 215 30 datavar door = 1\n"
        "button door_blue plate 330 215 30 datavar door = 2\n"
        "wait buttonSelect door_\n";
    ASSERT_NE(guide.find("```\n" + choice + "```"), std::string::npos);
    struct Case {
        const char* name;
        std::string script;
        bool buttonsAtOnce;
    } const cases[] = {
        {"ended with \\c", choice, true},
        {"without it", std::string(choice).erase(choice.find("\\c"), 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        StartMain(std::string(kDialogueBox) +
                  "textAutoWait 1\nkeyDown l.click continueRead\ntextureCreateRect plate 220 44 #20283a\n" + c.script);
        runner->RunUntilIdle();
        EXPECT_EQ(getObjWithName(L"door_red") != nullptr, c.buttonsAtOnce);
        // The first click shows the line whole (no frame is drawn here), the second reads on.
        for (int click = 0; click < 2 && !c.buttonsAtOnce; ++click) {
            runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", false));
            runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", true), 1);
            runner->StepFrames(3);
            runner->RunUntilIdle();
        }
        EXPECT_NE(getObjWithName(L"door_red"), nullptr);
        const auto box = std::dynamic_pointer_cast<NTextbox>(getObjWithName(L"box"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetState().WrittenText(), L"Which door do you open?") << "the question stays above them";
    }
}

// The guide's timed choice, left unanswered and answered in each frame around the end of the
// timer's time: the lines after it are read once, the click's choice or the timer's. Without
// its `fadeout hurry 0` the timer's jump comes after a choice made in time, and they are read
// twice, as the guide warns. The timer entry of the reference says how to remove a timer.
TEST_F(AuthoringGuideTest, ATimedChoiceIsReadOnOnceWhicheverFrameItIsAnsweredIn) {
    const std::string removal = "fadeout hurry 0\n";
    const std::string choice =
        "datavar door = 0\ntimer hurry 5000 jump too_late\nbutton door_red plate 90 215 30 datavar door = 1\n"
        "button door_blue plate 330 215 30 datavar door = 2\nwait buttonSelect door_\n" +
        removal + "bookmark too_late\nfadeout door_red, door_blue 300\n";
    ASSERT_NE(guide.find("```\n" + choice + "```"), std::string::npos);
    EXPECT_THAT(test::OneLine(test::ReferenceEntry("timer")),
                testing::HasSubstr("**To remove a timer, fade it out**: `fadeout hint 0`. A timer removed before its "
                                   "command has run does not run it, also in the frame its time is up"));
    EXPECT_THAT(test::OneLine(guide), testing::HasSubstr("Without the `fadeout hurry 0` the timer stays"));

    // Plays the choice, its release of the left button over `door_red` in frame `clickAt` (0:
    // never); the frame in which the lines after it were first read.
    const auto play = [&](const std::string& script, int clickAt) {
        runner.reset();
        test::ScriptRunner::Options options;
        options.width = 640;
        options.height = 360;
        StartMain("textureCreateRect plate 220 44 #20283a\ndatavar read = 0\n" + script + "datavar read += 1\nwait\n",
                  options);
        int readAt = 0;
        for (int frame = 1; frame <= 400; ++frame) {
            if (clickAt > 0 && frame == clickAt - 4) {
                runner->Host().Input().Queue(InputReport::PointerPosition({100, 230}));
                runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", false), 2);
                runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", true), 4);
            }
            runner->StepFrames(1);
            if (readAt == 0 && Var(L"read") == "1") readAt = frame;
        }
        return readAt;
    };
    const int timeUp = play(choice, 0);
    ASSERT_GT(timeUp, 0) << "the timer's jump did not read on";
    EXPECT_EQ(Var(L"door"), "0");
    std::vector<std::optional<std::string>> doors;
    for (int clickAt = timeUp - 6; clickAt <= timeUp + 1; ++clickAt) {
        SCOPED_TRACE(testing::Message() << "answered in frame " << clickAt << ", the time up in " << timeUp);
        play(choice, clickAt);
        EXPECT_EQ(Var(L"read"), "1");
        doors.push_back(Var(L"door"));
    }
    EXPECT_EQ(doors.front(), "1") << "the click came in time";
    EXPECT_EQ(doors.back(), "0") << "the time was up";

    std::string kept = choice;
    kept.erase(kept.find(removal), removal.size());
    play(kept, timeUp - 60);
    EXPECT_EQ(Var(L"read"), "2");
}

// Scripts that end by saying which way they went: `fell_through` is 1 when no jump was taken.
constexpr const char* kFallThrough = "datavar fell_through = 1\n";

TEST_F(AuthoringGuideTest, ConditionsOnMissingVariablesAndBracesDoWhatTheGuideSays) {
    struct Case {
        const char* name;
        const char* shown;  // as the guide writes it; none for what it says in words
        std::string before;
        std::string after;
        std::vector<std::pair<const wchar_t*, const char*>> vars;  // a value; none: no such variable
        std::vector<std::pair<std::string, int>> logged;           // a line and how often
    };
    const Case cases[] = {
        {"== on a missing variable is false with a warning, >= an error",
         "if (visits == 1) jump second_visit\nif (visits >= 1) jump second_visit\n",
         "",
         std::string(kFallThrough) + "bookmark second_visit\n",
         {{L"fell_through", "1"}},
         {{WarningVisitsAt(1), 1}, {WarningVisitsAt(2), 1}, {kNotABoolean, 1}}},
        {"!= on a missing variable is true",
         nullptr,
         "if (visits != 1) datavar differs = 1\n",
         "",
         {{L"differs", "1"}},
         {{WarningVisitsAt(1), 1}, {kNotABoolean, 0}}},
        {"<, > and <= cannot compare either",
         nullptr,
         "if (visits < 1) datavar a = 1\nif (visits > 1) datavar b = 1\nif (visits <= 1) datavar c = 1\n",
         "",
         {{L"a", nullptr}, {L"b", nullptr}, {L"c", nullptr}},
         {{kNotABoolean, 3}}},
        {"braces run every branch",
         "datavar door = 1\ndatavar gold = 0\nif (door == 2) {\ndatavar gold += 5\n} else {\ndatavar gold += 1\n}\n",
         "",
         "",
         {{L"gold", "6"}},
         {}},
        {"the condition runs every command of its line",
         "if (door == 2) datavar gold += 5 | jump blue",
         "datavar door = 2\ndatavar gold = 0\n",
         std::string("\n") + kFallThrough + "bookmark blue\n",
         {{L"gold", "5"}, {L"fell_through", nullptr}},
         {}},
        {"and none of them when it does not hold",
         "if (door == 2) datavar gold += 5 | jump blue",
         "datavar door = 1\ndatavar gold = 0\n",
         std::string("\n") + kFallThrough + "bookmark blue\n",
         {{L"gold", "0"}, {L"fell_through", "1"}},
         {}},
        {"a command in braces never runs",
         "if (door == 2) { jump blue }",
         "datavar door = 2\n",
         std::string("\n") + kFallThrough + "bookmark blue\n",
         {{L"fell_through", "1"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shown) EXPECT_NE(guide.find(c.shown), std::string::npos) << "the guide does not show:\n" << c.shown;
        const std::vector<std::string> log = Play(c.before + (c.shown ? c.shown : "") + c.after);
        for (const auto& [name, value] : c.vars) {
            if (value) {
                EXPECT_EQ(Var(name), value) << NHelper::wideToUtf8(name);
            } else {
                EXPECT_EQ(Var(name), std::nullopt) << NHelper::wideToUtf8(name);
            }
        }
        for (const auto& [line, count] : c.logged) EXPECT_EQ(CountOf(log, line), count) << line;
    }
}

TEST_F(AuthoringGuideTest, AFloatAndAHashMapsKeysPrintAsTheGuideSays) {
    struct Case {
        const char* name;
        std::string shown;  // a code block of the guide
        std::string after;  // what the guide says in words, as lines
        std::vector<std::pair<const wchar_t*, const char*>> vars;
    };
    const Case cases[] = {
        {"a float given a whole number prints six decimals",
         "datavar speed = 1.5\ndatavar speed = 2\ndatavar shown = \"Speed {{speed}}\"\n"
         "datavar whole = \"Speed {{tdRoundToInteger(speed)}}\"\n",
         "datavar fixed = \"Speed {{tdNumberToString(speed, 0)}}\"\n",
         {{L"shown", "Speed 2.000000"}, {L"whole", "Speed 2"}, {L"fixed", "Speed 2"}}},
        {"a key list kept beside a hash map",
         "datavar bag = tdCreateVarHashMap()\ndatavar bag_keys = tdCreateVarList(0)\n"
         "if (!tdHashMapHasKey(bag, \"rope\")) datavar bag_keys = tdListPushBack(bag_keys, \"rope\")\n"
         "datavar bag[\"rope\"] = 2\n"
         "if (!tdHashMapHasKey(bag, \"lamp\")) datavar bag_keys = tdListPushBack(bag_keys, \"lamp\")\n"
         "datavar bag[\"lamp\"] = 1\n"
         "if (!tdHashMapHasKey(bag, \"rope\")) datavar bag_keys = tdListPushBack(bag_keys, \"rope\")\n"
         "datavar bag[\"rope\"] = 3\n",
         "datavar shown = \"{{bag_keys[1]}}: {{bag[bag_keys[1]]}}\"\ndatavar count = tdSize(bag_keys)\n"
         "datavar printed = \"{{bag}}\"\n",
         {{L"shown", "lamp: 1"}, {L"count", "2"}, {L"printed", "HASH_MAP"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(guide.find("```\n" + c.shown + "```"), std::string::npos) << "the guide does not show:\n" << c.shown;
        const std::vector<std::string> log = Play(c.shown + c.after);
        for (const auto& [name, value] : c.vars) EXPECT_EQ(Var(name), value) << NHelper::wideToUtf8(name);
        EXPECT_THAT(log, Not(Contains(testing::HasSubstr("invalid"))));
    }
}

TEST_F(AuthoringGuideTest, AFadedOutBoxIsGoneAndAnAlphaFadeKeepsIt) {
    const std::string gone = "fadeout box 500\nwait 600\n\"Where did the box go?\n~\n";
    ASSERT_NE(guide.find("```\n" + gone + "```"), std::string::npos);
    std::vector<std::string> log = Play(kDialogueBox + gone);
    EXPECT_THAT(log, Contains("no textbox exists with name: ''. cannot display line (curUseTextbox: '')"));
    EXPECT_EQ(getObjWithName(L"box"), nullptr);

    const std::string kept = "alpha box 0 500\nwait 600\nfadein box 300\n\"The box is back.\n~\n";
    ASSERT_NE(guide.find("```\n" + kept + "```"), std::string::npos);
    log = Play(kDialogueBox + kept + "wait 400\n");
    const auto box = std::dynamic_pointer_cast<NTextbox>(getObjWithName(L"box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetAbstractState().GetComponent<CColour>().GetColour().a, 255.f);
    EXPECT_THAT(runner->Host().dialogues, Contains("The box is back."));
    EXPECT_THAT(log, Not(Contains(testing::HasSubstr("no textbox exists"))));
}

// The backlog's set-up as the guide writes it, with the dialogue box.
const std::string kBacklogSetUp =
    "touchableRes voice.png voice_on.png voice_down.png\n"
    "textbox blog 80 50 20 800 400 DejaVuSans.ttf 22\n"
    "textWordWrap blog true\n"
    "backlogConfig blog\n"
    "backlogNewPagePrefix \"\\n\"\n"
    "textbox box 40 270 10 560 70 DejaVuSans.ttf 22\n"
    "useTextbox box\n";

TEST_F(AuthoringGuideTest, TheBacklogSetUpInTheGuidesOrderOpensAndCloses) {
    const std::string& setUp = kBacklogSetUp;
    ASSERT_NE(guide.find("```\n" + setUp + "```"), std::string::npos);

    std::vector<std::string> log =
        Play(setUp + "textAutoWait 0\n\"A first line.\n\"A second line.\n~\nfadein backlog 200\n");
    EXPECT_THAT(log, Not(Contains("button resources not set")));
    EXPECT_THAT(log, Contains("display backlog"));
    EXPECT_EQ(Sys().curBacklogUseTextboxName.getCurVal(true), L"blog");
    EXPECT_TRUE(Sys().backlog_showing.getCurVal(true));
    const auto blog = std::dynamic_pointer_cast<NTextbox>(getObjWithName(L"blog"));
    ASSERT_NE(blog, nullptr);
    EXPECT_TRUE(blog->GetState().settings.wordWrap);
    EXPECT_EQ(Sys().GetCurUseTextareaName(), L"box");

    log = Play(setUp + "textAutoWait 0\n\"A first line.\n~\nfadein backlog 200\nfadeout backlog 200\n");
    EXPECT_THAT(log, Contains("dismiss backlog"));
    EXPECT_FALSE(Sys().backlog_showing.getCurVal(true));
    EXPECT_NE(getObjWithName(L"blog"), nullptr) << "closing the backlog removes nothing";

    // Without the pictures first there is no backlog.
    log = Play("textbox blog 80 50 20 800 400 DejaVuSans.ttf 22\nbacklogConfig blog\n");
    EXPECT_THAT(log, Contains("button resources not set"));
}

// A `clear` destroys the backlog's box with the other objects: set up before it, the backlog
// opens on no box; set up again after it, it opens on its box.
TEST_F(AuthoringGuideTest, ABacklogSetUpBeforeAClearOpensEmptyAndOneSetUpAfterItOpens) {
    const std::string kNoBox = "attempting to scroll backlog when not initialised";
    ASSERT_NE(guide.find("opens empty:\n  `fadein backlog` shows nothing and logs \"attempting to scroll backlog"),
              std::string::npos);
    const std::string lines = "textAutoWait 0\n\"A first line.\n~\nfadein backlog 200\n";

    std::vector<std::string> log = Play(kBacklogSetUp + "clear\n" + kDialogueBox + lines);
    EXPECT_THAT(log, Contains(kNoBox));
    EXPECT_EQ(getObjWithName(L"blog"), nullptr);

    log = Play("clear\n" + kBacklogSetUp + lines);
    EXPECT_THAT(log, Not(Contains(kNoBox)));
    EXPECT_THAT(log, Contains("display backlog"));
    const auto blog = std::dynamic_pointer_cast<NTextbox>(getObjWithName(L"blog"));
    ASSERT_NE(blog, nullptr);
    EXPECT_TRUE(blog->GetState().visible) << "the backlog shows in its box";
}

// The dialogue reads on at a click only while no script runs beside it: a looping parallel
// script, or a state loop's, holds it, one that has ended no longer does, and the guide's
// repeating timer animates without holding it.
TEST_F(AuthoringGuideTest, ALoopingScriptBesideTheDialogueHoldsItAndARepeatingTimerDoesNot) {
    const std::string loop = "bookmark top\nwait 500\njump top\n";
    const std::string tick = "timer tick 1000 repeat rotate2 hand 6 200\n";
    ASSERT_NE(guide.find("```\n" + loop + "```"), std::string::npos);
    ASSERT_NE(guide.find("```\n" + tick + "```"), std::string::npos);
    project.Write("Data/Scripts/glow.txt", loop);
    project.Write("Data/Scripts/lamp.txt", "bookmark st_on\nwait 500\n");
    project.Write("Data/Scripts/once.txt", "wait 300\n");
    struct Case {
        const char* name;
        std::string beside;
        bool readsOn;
    };
    const Case cases[] = {
        {"a looping parallel script", "parallel_script glow.txt\n", false},
        {"a state loop", "empty lamp 0 0 0\nstateLoop lamp lamp.txt st_ on\n", false},
        {"a parallel script that has ended", "parallel_script once.txt\n", true},
        {"a repeating timer", "cg hand voice.png 600 40 20\n" + tick, true},
    };
    test::GlContext* gl = test::GlContext::Shared();
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    gl->UseWindowTarget(64, 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        StartMain(
            "textbox box 40 270 10 560 70 DejaVuSans.ttf 22\nuseTextbox box\ntextAutoWait 1\n"
            "keyDown l.click continueRead\n" +
            c.beside + "\"The first line.\n\"The second line.\n~\ndatavar finished = 1\n");
        // The text appears as the frames are drawn.
        const auto frames = [this](int count) {
            for (int i = 0; i < count; ++i) {
                runner->StepFrames(1);
                runner->Render();
            }
        };
        frames(30);
        for (int click = 0; click < 4; ++click) {
            runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", false));
            frames(1);
            runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", true));
            frames(40);
        }
        EXPECT_EQ(Var(L"finished"), c.readsOn ? std::optional<std::string>("1") : std::nullopt);
        EXPECT_THAT(runner->Host().dialogues, Contains("The first line."));
    }
    const auto hand = getObjWithName(L"hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_GT(hand->GetAbstractState().GetComponent<CTransform>().GetRotation().z, 0.f) << "the timer turned it";
}

// The guide's options line, drawn on frames of 10 ms: the sample shows its letters again and
// again at the speed the knob sets, follows the knob while it is dragged, in the middle of
// the line too (a drag starts only on the knob, which the default speed puts at x 380), and
// shows them whole at the track's right end.
TEST_F(AuthoringGuideTest, ASampleLineShowsTheTextSpeedWhileItsSliderIsDragged) {
    const std::string sample =
        "cg speed_track track.png 170 176 41\n"
        "trackbar speed_slider knob.png 170 180 41 horizontal 300 vn_sysTextSpeed 100 0 saveSystemVars\n"
        "text speed_sample 170 220 41 DejaVuSans.ttf 18 \"The lantern burns low.\"\n"
        "textRedisplay speed_sample\n"
        "textRepeat speed_sample true\n";
    ASSERT_NE(guide.find("```\n" + sample + "```"), std::string::npos);
    EXPECT_NE(test::OneLine(guide).find("so the line changes pace at once, in its middle too: it shows the letters the "
                                        "new speed gives for the time since it began."),
              std::string::npos);
    EXPECT_NE(test::OneLine(guide).find("The default speed, 30, puts the knob at 70 % of the track (x 380); dragged to "
                                        "x 320 it sets 50, and a letter comes every 50 ms instead of every 30."),
              std::string::npos);
    EXPECT_NE(test::OneLine(test::ReferenceEntry("trackbar"))
                  .find("`… horizontal 300 vn_sysTextSpeed 100 0` gives 100 ms a letter at the left end and 0 at the "
                        "right"),
              std::string::npos);
    test::GlContext* gl = test::GlContext::Shared();
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    gl->UseWindowTarget(640, 360);
    project.Write("Data/Images/track.png", test::Png8(300, 8, 4, std::vector<std::uint8_t>(300 * 8 * 4, 90)));
    project.Write("Data/Images/knob.png", test::Png8(40, 40, 4, std::vector<std::uint8_t>(40 * 40 * 4, 230)));
    test::ScriptRunner::Options options;
    options.width = 640;
    options.height = 360;
    options.frameMs = 10;
    runner.reset();
    StartMain(sample + "wait\n", options);
    const auto shown = [] {
        const auto box = std::dynamic_pointer_cast<NTextbox>(getObjWithName(L"speed_sample"));
        return box ? box->revealed_text.size() : std::size_t{0};
    };
    const auto frame = [this] {
        runner->StepFrames(1);
        runner->Render();
    };
    // The letters shown 450 ms after the line starts again, once it has been shown whole.
    const auto shownAfterAStart = [&] {
        for (std::size_t last = shown(), limit = 300; limit-- > 0 && shown() >= last;) {
            last = shown();
            frame();
        }
        for (int i = 0; i < 45; ++i) frame();
        return shown();
    };
    const auto pointer = [this, &frame](int x) {
        runner->Host().Input().Queue(InputReport::PointerPosition({x, 180}));
        frame();
    };
    const auto button = [this, &frame](bool released) {
        runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", released));
        frame();
        frame();
    };

    runner->RunUntilIdle();
    EXPECT_EQ(shownAfterAStart(), 15u) << "30 ms a letter";
    EXPECT_EQ(shownAfterAStart(), 15u) << "and again";
    // 40 ms more of the same line, the last frame at the new speed.
    pointer(380);
    button(false);
    pointer(320);
    EXPECT_EQ(Var(L"vn_sysTextSpeed"), "50");
    EXPECT_EQ(shown(), 9u) << "the letters of 490 ms at 50 ms a letter, in the middle of the line";
    EXPECT_EQ(shownAfterAStart(), 9u) << "50 ms a letter, the button still held";
    button(true);
    pointer(320);
    button(false);
    pointer(470);
    EXPECT_EQ(Var(L"vn_sysTextSpeed"), "0");
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_EQ(shown(), std::string("The lantern burns low.").size()) << "the whole line at once";
    }
}

// Letters typed on keys bound to them spell the name; the script stands still until Enter,
// and the keys add nothing once the entry is over.
TEST_F(AuthoringGuideTest, KeysBoundToLettersSpellAPlayersName) {
    const std::string entry =
        "datavar player_name = \"\"\n"
        "keyDown a datavar player_name += \"a\"\n"
        "keyDown b datavar player_name += \"b\"\n"
        "keyDown c datavar player_name += \"c\"\n"
        "keyDown enter jump named\n"
        "wait preventContinueRead\n"
        "bookmark named\n"
        "keyTriggerReset\n";
    ASSERT_NE(guide.find("```\n" + entry + "```"), std::string::npos);
    runner.reset();
    StartMain(entry + "datavar named = 1\n");
    runner->RunUntilIdle();
    const auto press = [this](const wchar_t* key) {
        runner->Host().Input().Queue(InputReport::EngineKey(key, false));
        runner->Host().Input().Queue(InputReport::EngineKey(key, true), 1);
        runner->StepFrames(3);
    };
    for (const wchar_t* key : {L"c", L"a", L"b"}) press(key);
    runner->RunUntilIdle();
    EXPECT_EQ(Var(L"player_name"), "cab");
    EXPECT_EQ(Var(L"named"), std::nullopt) << "the script waits for Enter";
    press(L"enter");
    runner->RunUntilIdle();
    EXPECT_EQ(Var(L"named"), "1");
    press(L"a");
    EXPECT_EQ(Var(L"player_name"), "cab");
}

// The guide's card follows the pointer while the button is held on it, keeping where it was
// taken (the press point, though the pointer moves on at once), and stays where it is
// dropped; a press beside it moves nothing. The mouse is played through the host as a player
// moves it, a frame at a time.
TEST_F(AuthoringGuideTest, ACardDraggedWithTheMouseFollowsThePointerUntilItIsDropped) {
    const std::string main = "cg card card.png 100 60 5\nkeyDown l.click parallel_script drag.txt\n";
    const std::string drag =
        "datavar grab_x = tdPositionCenterX(\"card\") - vn_mouse_x | datavar grab_y = tdPositionCenterY(\"card\") - "
        "vn_mouse_y\n"
        "if ((tdMath::abs(grab_x) > 20) || (tdMath::abs(grab_y) > 30)) script_fin\n"
        "bookmark follow\n"
        "move card (vn_mouse_x + grab_x - 20) (vn_mouse_y + grab_y - 30) 0 | if (!tdKeyFree(\"l.click\")) jump "
        "follow\n";
    ASSERT_NE(guide.find("```\n" + main + "```"), std::string::npos);
    ASSERT_NE(guide.find("```\n" + drag + "```"), std::string::npos);
    project.Write("Data/Images/card.png", test::Png8(40, 60, 4, std::vector<std::uint8_t>(40 * 60 * 4, 200)));
    project.Write("Data/Scripts/drag.txt", drag);
    test::ScriptRunner::Options options;
    options.width = 640;
    options.height = 360;
    runner.reset();
    StartMain(main + "wait\n", options);
    runner->RunUntilIdle();
    const auto card = [] {
        const auto obj = getObjWithName(L"card");
        return obj ? obj->GetAbstractState().GetComponent<CTransform>().GetXY() : CoreMath::Vector2<float>{-1, -1};
    };
    const auto pointer = [this](int x, int y) {
        runner->Host().Input().Queue(InputReport::PointerPosition({x, y}));
        runner->StepFrames(1);
    };
    const auto button = [this](bool released) {
        runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", released));
        runner->StepFrames(3);
    };

    // Beside the card: nothing moves.
    pointer(300, 200);
    button(false);
    pointer(320, 220);
    pointer(340, 240);
    button(true);
    EXPECT_EQ(card(), (CoreMath::Vector2<float>{100, 60}));

    // Taken 10 right of and 20 below its top-left corner, it follows frame by frame; the
    // pointer is already on its way in the frame after the press.
    pointer(110, 80);
    runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", false));
    // The press, and the script's first line; then its other lines, one a frame.
    runner->StepFrames(1);
    pointer(120, 95);
    pointer(125, 98);
    for (const auto& [x, y] : {std::pair{130, 100}, std::pair{200, 150}, std::pair{300, 200}}) {
        pointer(x, y);
        EXPECT_EQ(card(), (CoreMath::Vector2<float>{static_cast<float>(x - 10), static_cast<float>(y - 20)}));
    }
    button(true);
    pointer(500, 300);
    runner->StepFrames(5);
    EXPECT_EQ(card(), (CoreMath::Vector2<float>{290, 180})) << "dropped where it was let go";
}

}  // namespace
}  // namespace tdl
