/*
 * Runs the engine's own commands as single script lines and checks what each leaves behind: the
 * result code from Run, the logged message, and the value in the system variables or at the host.
 * Tables hold the refusals and the number conversions, while commands that depend on earlier ones
 * are run in sequence within one test. Messages() is also called with its result unused, to drop
 * older log text before the command under test. Effects on the window, such as its title or its
 * closing, need a frame step after the command. The last test replaces the runner with one in
 * editor mode, where endGame and breakpoint act differently.
 */
#include <cstdint>
#include <limits>

#include "00.Core/VNState/Entities.h"
#include "80.Obj/Empty/NEmpty.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "80.Obj/System/Timer/NTimer.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "VarCommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// 2147483647, the value a squared distance is held at when it would not fit.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The engine's own commands run as lines of the main parser in play mode; `state` is the
// engine's command here, not the parser probe of that name.
class SystemCommandTest : public VarCommandTest {
protected:
    // The base SetUp runs first, since the command is added to the runner it leaves ready.
    void SetUp() override {
        VarCommandTest::SetUp();
        runner->AddCommand(L"state", NCommands::Execute_state);
    }

    // A failed ASSERT here leaves only this helper; the calling test goes on.
    static void AddEmpty(const wchar_t* name) {
        ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(NEmpty::Create(name)));
    }
    static CoreVars& Core() { return CoreHelper::CoreVars(); }
};

// Every command's answer to bad arguments and the dispatcher's message for it; nothing
// changes before a refusal.
TEST_F(SystemCommandTest, CommandsAnswerWithTheirResultCodes) {
    struct Case {
        const wchar_t* line;
        R result;
        // Null when only the result code is checked.
        const wchar_t* message = nullptr;
    };
    // 256 and -1 lie just outside an unsigned byte, so voicePlayType refuses them instead of
    // wrapping them to 0 and 255. mouseCursorAutoHide refuses 0 and true: it is turned off with
    // the word false.
    const Case cases[] = {
        {L"errorOnNoCommandMatch yes", R::invalid_tokens,
         L"Command: errorOnNoCommandMatch error. invalid tokens: errorOnNoCommandMatch yes"},
        {L"errorOnSameLayerObjects anything", R::success},
        {L"onCameraToFront anything", R::success},
        {L"allowRender 1", R::invalid_tokens},
        {L"objectDepthTest no", R::invalid_tokens},
        {L"objectSortByCameraZ false", R::success},
        {L"clearRGB 255 0", R::invalid_tokens},
        {L"windowClearRGB #12345", R::invalid_tokens},
        {L"voicePlayType x", R::invalid_tokens},
        {L"voicePlayType 256", R::invalid_tokens},
        {L"voicePlayType -1", R::invalid_tokens},
        {L"touchFilterRange x", R::invalid_tokens},
        {L"mouseCursorAutoHide 0", R::invalid_tokens},
        {L"mouseCursorAutoHide -5", R::invalid_tokens},
        {L"mouseCursorAutoHide true", R::invalid_tokens},
        {L"releaseUnusedMemoryAutoBound -1", R::invalid_tokens},
        {L"releaseUnusedMemoryAutoBound lots", R::invalid_tokens},
        {L"renderFilterObj nobody 10", R::invalid_tokens, L"obj: 'nobody' doesn't exist."},
        {L"collisionFilterObj nobody 10", R::invalid_tokens, L"obj: 'nobody' doesn't exist."},
        {L"preLoad images/a.png", R::invalid_tokens},
        {L"preLoad /images/noextension", R::invalid_tokens},
        {L"filepathPrefix x", R::not_implemented, L"Command: filepathPrefix is not_implemented."},
        {L"createDummyCG a b c d e", R::deprecated, L"Command: createDummyCG is deprecated."},
        {L"timer t1 abc note x", R::invalid_tokens, L"abc does not evaluate to a number. result: 'undefined'"},
        {L"stateLoop nobody loop.txt st_", R::failed, L"parent: 'nobody' does not exist"},
        {L"state nobody walk", R::failed, L"parent: 'nobody' does not exist"},
        {L"screen 1", R::success},
        {L"screen x", R::invalid_tokens},
        {L"breakpoint", R::failed_assumed_handled, L"Command: breakpoint failed. assuming handled"},
    };
    // Taken before the cases run, so the later comparison shows that no refused voicePlayType line
    // wrote a value.
    const SysVars::VoicePlayConfig voice = Sys().sysVoicePlayConfig.getCurVal(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(NHelper::wideToUtf8(c.line));
        // A case without a message leaves its log unread; emptying it here ties a matched message
        // to the current line.
        Messages();
        EXPECT_EQ(Run(c.line), c.result);
        if (c.message) EXPECT_THAT(Messages(), Contains(c.message));
    }
    EXPECT_TRUE(Sys().errorOnNoCommandMatch.getCurVal(true));
    EXPECT_EQ(Sys().sysVoicePlayConfig.getCurVal(true), voice);
    EXPECT_EQ(Sys().mouseCursorAutoHide_ms.getCurVal(true), 0);
    EXPECT_EQ(Sys().releaseUnusedMemoryAutoBound.getCurVal(true), 0u);
    EXPECT_EQ(Sys().render_filter_from_obj.getCurVal(true), SysVars::DistanceFilterObj{});
}

// createDummyCG takes at least five arguments; fewer do not make the command at all.
TEST_F(SystemCommandTest, ACommandLineOutsideItsTokenBoundsIsUnmatched) {
    EXPECT_EQ(Run(L"createDummyCG a b c d"), R::unmatched_line);
    // Too many arguments end the same way: no command matches, whereas "screen x" has a fitting
    // count and is refused for its value with invalid_tokens.
    EXPECT_EQ(Run(L"screen 1 2 3 4"), R::unmatched_line);
}

TEST_F(SystemCommandTest, SwitchesAndValuesAreWrittenAtTheCurrentLine) {
    // This switch decides the result for a line that matches no command: unmatched_line while it
    // is true, success once it is false.
    EXPECT_EQ(Run(L"errorOnNoCommandMatch false"), R::success);
    EXPECT_FALSE(Sys().errorOnNoCommandMatch.getCurVal(true));
    EXPECT_EQ(Run(L"no_such_command here"), R::success) << "an unmatched line is now only a warning";

    EXPECT_EQ(Run(L"objectDepthTest false"), R::success);
    EXPECT_FALSE(Sys().use_depth_test.getCurVal(true));
    EXPECT_EQ(Run(L"objectSortByCameraZ true"), R::success);
    EXPECT_TRUE(Sys().object_sort_by_camera_z.getCurVal(true));

    EXPECT_EQ(Run(L"voicePlayType 2"), R::success);
    EXPECT_EQ(Sys().sysVoicePlayConfig.getCurVal(true), (SysVars::VoicePlayConfig{2, 0}));
    // The script sees the same value through the variable vn_sysVoicePlayType.
    EXPECT_EQ(Dump(*Find(L"vn_sysVoicePlayType")->value), L"2");

    EXPECT_EQ(Run(L"mouseCursorAutoHide 1500"), R::success);
    EXPECT_EQ(Sys().mouseCursorAutoHide_ms.getCurVal(true), 1500);
    // Off is stored as 0, the same value the variable has before any command sets it.
    EXPECT_EQ(Run(L"mouseCursorAutoHide false"), R::success);
    EXPECT_EQ(Sys().mouseCursorAutoHide_ms.getCurVal(true), 0);

    Messages();
    EXPECT_EQ(Run(L"releaseUnusedMemoryAutoBound 512"), R::success);
    // A megabyte counts as 1,000,000 bytes here, so 512 gives 512000000 and not 512 * 1048576.
    EXPECT_EQ(Sys().releaseUnusedMemoryAutoBound.getCurVal(true), 512000000u);
    EXPECT_THAT(Messages(), Contains(L"setting releaseUnusedMemoryAutoBound: 512 mbs"));
    EXPECT_EQ(Run(L"releaseUnusedMemoryAutoBound 0"), R::success);
    EXPECT_EQ(Sys().releaseUnusedMemoryAutoBound.getCurVal(true), 0u);

    // The variable is expanded when the command runs, so the stored suffix is the finished text.
    // The quotes keep its leading blank.
    SetUser(L"chapter", Str(L"two"), VNVarRange::DATA);
    EXPECT_EQ(Run(L"setTitleSuffix \" - {{chapter}}\""), R::success);
    EXPECT_EQ(Sys().title_suffix.getCurVal(true), L" - two");
}

// One colour by a hexadecimal token or by its channels; alpha 255 when it is not given.
TEST_F(SystemCommandTest, ClearColoursComeFromHexOrDecimalTokens) {
    struct Case {
        const wchar_t* line;
        // A pointer to the member lets one loop read back whichever colour the line sets.
        LineTrackVar<CoreMath::Colour> SysVars::*member;
        CoreMath::Colour colour;
    };
    // Channels are kept as floats from 0 to 255, not 0 to 1: the pairs FF 00 00 80 become 255, 0,
    // 0 and 128, the same as the decimal line below.
    const Case cases[] = {
        {L"clearRGB #FF000080", &SysVars::clear, {255.f, 0.f, 0.f, 128.f}},
        {L"clearRGB 255 0 0 128", &SysVars::clear, {255.f, 0.f, 0.f, 128.f}},
        {L"windowClearRGB #00FF00", &SysVars::windowClearColour, {0.f, 255.f, 0.f, 255.f}},
        {L"windowClearRGB 0 0 255", &SysVars::windowClearColour, {0.f, 0.f, 255.f, 255.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NHelper::wideToUtf8(c.line));
        EXPECT_EQ(Run(c.line), R::success);
        EXPECT_EQ((Sys().*c.member).getCurVal(true), c.colour);
    }
}

// The squared distance is kept as an int32: a distance from 46341 on squares past it in 32
// bits and would wrap to a negative bound that filters everything out.
TEST_F(SystemCommandTest, DistanceFiltersKeepTheSquareWithoutWrapping) {
    AddEmpty(L"hero");
    struct Case {
        const wchar_t* line;
        LineTrackVar<SysVars::DistanceFilterObj> SysVars::*member;
        std::int32_t squared;
    };
    // The fraction is dropped before squaring: -10.7 becomes -10 and gives 100, not 114. 46340
    // squared is 2147395600 and still fits; 46341 squared is 2147488281, above 2147483647, so the
    // maximum is stored.
    const Case cases[] = {
        {L"renderFilterObj hero 10", &SysVars::render_filter_from_obj, 100},
        {L"renderFilterObj hero -10.7", &SysVars::render_filter_from_obj, 100},
        {L"renderFilterObj hero 46340", &SysVars::render_filter_from_obj, 2147395600},
        {L"renderFilterObj hero 46341", &SysVars::render_filter_from_obj, kInt32Max},
        {L"collisionFilterObj hero 50000", &SysVars::collision_filter_from_obj, kInt32Max},
        {L"collisionFilterObj hero 99999999", &SysVars::collision_filter_from_obj, kInt32Max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NHelper::wideToUtf8(c.line));
        EXPECT_EQ(Run(c.line), R::success);
        EXPECT_EQ((Sys().*c.member).getCurVal(true), (SysVars::DistanceFilterObj{L"hero", c.squared, false}));
    }
    EXPECT_EQ(Run(L"renderFilterObj hero far"), R::invalid_tokens);
}

TEST_F(SystemCommandTest, ADistanceFilterNeedsAnObjectWithATransform) {
    // A timer exists as an object but has no transform, so the command gets past the lookup of the
    // name and fails on the second check, with a message of its own.
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(NTimer::Create(L"bare", false, L"100000", L"")));
    Messages();
    EXPECT_EQ(Run(L"renderFilterObj bare 10"), R::invalid_tokens);
    EXPECT_THAT(Messages(), Contains(L"obj: 'bare' doesn't have transform."));
}

TEST_F(SystemCommandTest, TouchFilterRangeSetsTheCurrentScreenSpaceOnly) {
    // Ranges are kept by the name of the screen space. The first line writes 1 for the main one;
    // after screenSpaceStart the current one is menu, so the 0 goes there and the 1 stays. at()
    // throws if either entry is absent.
    EXPECT_EQ(Run(L"touchFilterRange 1"), R::success);
    EXPECT_EQ(Run(L"screenSpaceStart menu"), R::success);
    EXPECT_EQ(Run(L"touchFilterRange 0"), R::success);
    const SysVars::TouchFilterRangeStates ranges = Sys().touchFilterRange.getCurVal(true);
    EXPECT_EQ(ranges.at(L"vn_screen_space_main"), 1);
    EXPECT_EQ(ranges.at(L"menu"), 0);
}

// Texts reach the host exactly as the script wrote them: no shell or format reads them.
TEST_F(SystemCommandTest, MessagesReachTheHostAsWritten) {
    // Shell characters, both kinds of quote, empty braces and letters outside ASCII in one text: a
    // step that interpreted or wrongly converted any of them would change what arrives.
    const std::wstring text = L"a;b $(touch x) `y` 'q' {} \u00e9\u6f22";
    const std::string utf8 = NHelper::wideToUtf8(text);
    EXPECT_EQ(Run(L"SystemDialog \"" + text + L"\" \"Title \u00e9\""), R::success);
    EXPECT_EQ(Run(L"SystemDialog plain untitled"), R::success);
    EXPECT_EQ(Run(L"SystemMessage \"" + text + L"\""), R::success);
    const auto& boxes = runner->Host().messageBoxes;
    // Stops the test before the indexing below if a box is absent.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], std::make_pair(utf8, std::string("Title \xc3\xa9")));
    // The bare word untitled as the second argument gives an empty title.
    EXPECT_EQ(boxes[1], std::make_pair(std::string("plain"), std::string()));
    // SystemMessage adds the script stack below the text, so only the start is compared;
    // SystemDialog passes its text alone.
    EXPECT_THAT(boxes[2].first, testing::StartsWith(utf8 + "\n\n[Stack]\n"));
    EXPECT_EQ(boxes[2].second, "");

    Messages();
    EXPECT_EQ(Run(L"SystemError \"" + text + L"\""), R::success);
    EXPECT_THAT(Messages(), Contains(HasSubstr(text)));
}

TEST_F(SystemCommandTest, OutsidePlayModeOnlyTheLogAndSettingsCommandsWork) {
    Core().gameplaymode = false;
    // These lines are well formed, so play_mode_only comes from the mode and not from their
    // arguments. The empty list of boxes at the end shows that none of the texts reached the host.
    for (const wchar_t* line : {L"SystemMessage hi", L"SystemDialog hi", L"SystemError hi", L"voicePlayType 1",
                                L"screenshot", L"open https://example.com"}) {
        SCOPED_TRACE(NHelper::wideToUtf8(line));
        EXPECT_EQ(Run(line), R::play_mode_only);
    }
    Messages();
    EXPECT_EQ(Run(L"SystemLog \"still logged\""), R::success);
    EXPECT_THAT(Messages(), Contains(testing::StartsWith(L"still logged\n\n[Stack]")));
    EXPECT_EQ(Run(L"setTitleSuffix x"), R::success);
    EXPECT_TRUE(runner->Host().messageBoxes.empty());
}

TEST_F(SystemCommandTest, TheTitleSuffixFollowsTheProjectTitle) {
    EXPECT_EQ(Run(L"setTitleSuffix \": chapter 2\""), R::success);
    // The command only stores the suffix; the host gets the joined title during a frame.
    runner->StepFrames(1);
    ASSERT_FALSE(runner->Host().titles.empty());
    EXPECT_THAT(runner->Host().titles.back(), HasSubstr(": chapter 2 - Tandrel (Cindral Engine) "));
}

TEST_F(SystemCommandTest, TheMouseCursorTakesAnImageOrNone) {
    NCursor* cursor = CoreHelper::Entities().pMouseCursor.get();
    ASSERT_TRUE(cursor);
    Messages();
    EXPECT_EQ(Run(L"mouseCursor missing.png"), R::failed);
    EXPECT_THAT(Messages(), Contains(HasSubstr(L"missing.png")));
    EXPECT_EQ(Run(L"mouseCursor none"), R::success);
    EXPECT_TRUE(runner->Host().IsSystemCursorShown());

    // This copy keeps the cursor alive while the shared entry is empty, and lets the test put the
    // same object back at the end.
    const std::shared_ptr<NCursor> kept = CoreHelper::Entities().pMouseCursor;
    CoreHelper::Entities().pMouseCursor.reset();
    EXPECT_EQ(Run(L"mouseCursor none"), R::failed);
    EXPECT_EQ(Run(L"mouseCursorAutoHide 100"), R::failed);
    // One failed check for each of the two commands above: with no cursor object they report it
    // and answer failed.
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("tdl::CoreHelper::Entities().pMouseCursor"),
                                                    HasSubstr("tdl::CoreHelper::Entities().pMouseCursor")));
    CoreHelper::Entities().pMouseCursor = kept;
}

TEST_F(SystemCommandTest, EndGameClosesTheApplicationAtTheNextFrame) {
    Messages();
    EXPECT_EQ(Run(L"endGame"), R::success);
    EXPECT_THAT(Messages(), Contains(L"[ExecuteEndGame] APPLICATION MODE) endGame."));
    // Reading stops at once, so no further line of the script runs, but the host is closed only in
    // the frame that follows.
    EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::FORBID_READ);
    EXPECT_EQ(runner->Host().closed, 0);
    runner->StepFrames(1);
    EXPECT_EQ(runner->Host().closed, 1);
}

TEST_F(SystemCommandTest, TheEditorIgnoresEndGameAndStopsAtABreakpoint) {
    // The runner from SetUp is in play mode, so it is dropped before another is started on this
    // script in editor mode. Reaching the breakpoint also proves that the script went on past the
    // ignored endGame.
    runner.reset();
    StartMain("endGame\nbreakpoint\nnote after\n", Mode(true, RunMode::editor));
    runner->StepFrames(5);
    EXPECT_THAT(Messages(), Contains(L"[ExecuteEndGame] EDITOR MODE) IGNORING CMD: endGame."));
    EXPECT_FALSE(Core().quitRequested);
    EXPECT_EQ(Core().engineState, EngineState::breakpoint);
    EXPECT_TRUE(notes.empty()) << "no line is read past the breakpoint";
    // Put back so that the engine is not still at the breakpoint when the fixture is torn down.
    Core().engineState = EngineState::normal;
}

}  // namespace
}  // namespace tdl::test
