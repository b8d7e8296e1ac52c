/*
 * Checks a record of script settings whose members are mostly histories keyed by the line of the
 * main parser. A test sets the line, writes through pushCurVal, moves the line and calls
 * trimAllToCurLine, then reads the value that is left. The trim drops entries written at later
 * lines, and it also tidies settings that depend on one another, such as key triggers of closed
 * screen spaces. The parser line is state shared between the test and the record, so it has to be
 * set before the write or trim that depends on it. The last tests cover the two ways of going back
 * to defaults.
 */
#include "00.Core/VNState/SysVars.h"

#include <gtest/gtest.h>

#include <string>

#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/CommandMgr/SystemStateReset.h"
#include "support/MainParserLine.h"

namespace tdl {
namespace {

using ScreenSpaces = std::list<SysVars::ScreenSpaceInfo>;
using Names = std::unordered_set<tstring>;

// The one space a fresh stack holds. It stays at the bottom of the expected stacks below, so a
// change of this default has to be made here too.
const SysVars::ScreenSpaceInfo kMainSpace{L"vn_screen_space_main", -1, false, L""};

// Differs from the main space in the number, the flag and the source text as well as the name, so
// comparing whole lists also shows whether those fields survive a rollback.
SysVars::ScreenSpaceInfo Space(const tstring& name) { return {name, 3, true, L"s.txt:1"}; }

// Nothing is pushed here, so the reads show what a history answers with no entry of its own. Plain
// members such as sysTextSkipMethod are read directly because they have no history.
TEST(SysVars, NewRecordHoldsTheDefaults) {
    test::MainParserLine line(10);
    SysVars v;
    EXPECT_EQ(v.sysTextReadMethod, TextReadMethod::normal);
    EXPECT_EQ(v.sysTextSkipMethod, 1);
    EXPECT_EQ(v.lastVoiceFile, L"");
    EXPECT_EQ(v.lastVoiceToken3, L"");
    EXPECT_EQ(v.lastVoiceToken4, L"");

    EXPECT_EQ(v.title_suffix.getCurVal(true), L"");
    EXPECT_EQ(v.sysMsgboxScript.getCurVal(true), NFilepath());
    EXPECT_TRUE(v.errorOnNoCommandMatch.getCurVal(true));
    EXPECT_FALSE(v.errorOnSameLayerObjects.getCurVal(true));
    EXPECT_EQ(v.mouseCursorAutoHide_ms.getCurVal(true), 0);
    EXPECT_EQ(v.releaseUnusedMemoryAutoBound.getCurVal(true), 0u);
    EXPECT_EQ(v.windowClearColour.getCurVal(true), CoreMath::Colour(0, 0, 0, 255));
    EXPECT_EQ(v.clear.getCurVal(true), CoreMath::Colour(0, 0, 0, 255));
    EXPECT_TRUE(v.allow_render.getCurVal(true));
    EXPECT_TRUE(v.use_depth_test.getCurVal(true));
    EXPECT_FALSE(v.object_sort_by_camera_z.getCurVal(true));
    EXPECT_FALSE(v.object_sort_on_camera_to_front.getCurVal(true));
    EXPECT_EQ(v.light_mode.getCurVal(true), 0);
    // The extra parentheses keep the preprocessor from splitting the braced value at its commas,
    // which would hand the macro too many arguments.
    EXPECT_EQ(v.render_filter_from_obj.getCurVal(true), (SysVars::DistanceFilterObj{L"", 0, false}));
    EXPECT_EQ(v.shader_auto_applied.getCurVal(true), (SysVars::AutoShader{-1, -1, nullptr}));
    EXPECT_EQ(v.autoApplyMask.getCurVal(true), (SysVars::AutoApplyMask{false, L"", false}));
    EXPECT_EQ(v.collision_filter_from_obj.getCurVal(true), (SysVars::DistanceFilterObj{L"", 0, false}));
    EXPECT_TRUE(v.run_physics.getCurVal(true));
    EXPECT_EQ(v.physics_entry_allowance.getCurVal(true), 0);
    EXPECT_EQ(v.default_walk_speed_ms_per_unit.getCurVal(true), 100.0f);
    EXPECT_EQ(v.screenSpaceStack.getCurVal(true), ScreenSpaces{kMainSpace});
    EXPECT_EQ(v.prevent_scripts_under_unique_id.getCurVal(true), -1);
    EXPECT_TRUE(v.scripts_to_prevent_load.getCurVal(true).empty());
    EXPECT_TRUE(v.keyTriggers.getCurVal(true).empty());
    EXPECT_TRUE(v.input_locked_screenspaces.getCurVal(true).empty());
    EXPECT_TRUE(v.keyTriggersActive.getCurVal(true));
    EXPECT_TRUE(v.btn_wait_group_prefixes.getCurVal(true).empty());
    EXPECT_TRUE(v.touchFilterRange.getCurVal(true).empty());
    EXPECT_EQ(v.sysVoicePlayConfig.getCurVal(true), (SysVars::VoicePlayConfig{0, 0}));
    EXPECT_TRUE(v.voiceAutoRes.getCurVal(true).empty());
    EXPECT_TRUE(v.bgmAutoContinue.getCurVal(true));
    EXPECT_FALSE(v.logAmplitude.getCurVal(true));
    EXPECT_EQ(v.imageDefaultQuality.getCurVal(true), ImageQuality::smooth);
    EXPECT_TRUE(v.customTextures.getCurVal(true).empty());
    EXPECT_TRUE(v.animResCache.getCurVal(true).empty());
    EXPECT_EQ(v.resources.getCurVal(true), UIBasicRes());
    EXPECT_TRUE(v.macros.getCurVal(true).empty());
    EXPECT_TRUE(v.commandMacros.getCurVal(true).empty());
    EXPECT_TRUE(v.stringMacros.getCurVal(true).empty());
    EXPECT_FALSE(v.backlog_showing.getCurVal(true));
    EXPECT_EQ(v.backlog_current_speaker.getCurVal(true), L"");
    EXPECT_EQ(v.backlog_new_page_prefix.getCurVal(true), L"");
    EXPECT_EQ(v.backlog_voice_button_offset.getCurVal(true), CoreMath::Vector2<int>(0, 0));
    EXPECT_TRUE(v.backlog_overwrite_playing_voices.getCurVal(true));
    EXPECT_EQ(v.curBacklogUseTextboxName.getCurVal(true), L"");
    EXPECT_EQ(v.curUseTextareaName.getCurVal(true), L"");
    EXPECT_TRUE(v.textOverflowAutoWait.getCurVal(true));
    EXPECT_EQ(v.textAutoWait.getCurVal(true), TextAutoWaitMethod::none);
    EXPECT_FALSE(v.textAutoNewline.getCurVal(true));
    EXPECT_TRUE(v.restoreReadOnContinue.getCurVal(true));
    EXPECT_TRUE(v.events.getCurVal(true).empty());
    EXPECT_EQ(v.save_text_method.getCurVal(true), SaveTextMethod::line_breaks_to_spaces);
    EXPECT_EQ(v.noSaveRange.getCurVal(true), L"");
    EXPECT_EQ(v.noSaveScreenshotRange.getCurVal(true), L"");
    EXPECT_EQ(v.rollbackPointAutoAddMethod.getCurVal(true), RollbackPointAutoAdd::none);
    EXPECT_EQ(v.rollbackPointsMax.getCurVal(true), 0);
    EXPECT_TRUE(v.userVars.getCurVal(true).empty());
}

// A default screen space has true as its third field while the main space has false, so the first
// entry of a fresh stack is more than a default record with a name filled in.
TEST(SysVars, NestedRecordsStartWithTheirDefaults) {
    EXPECT_EQ(SysVars::ScreenSpaceInfo(), (SysVars::ScreenSpaceInfo{L"", -1, true, L""}));
    EXPECT_EQ(SysVars::ButtonWaitGroup(), (SysVars::ButtonWaitGroup{L"", false, {}}));
    EXPECT_EQ(SysVars::AnimResInfo(), (SysVars::AnimResInfo{0, {}, false}));
    EXPECT_EQ(SysVars::VoiceAutoInfo(), (SysVars::VoiceAutoInfo{L"", 0, L"", L""}));
}

// The walk a rollback takes through the whole record: settings written at lines 5, 12 and
// 20, then the main parser goes back to 15 and to 5, and the frame's trim runs each time.
TEST(SysVars, RollbackRestoresEverySettingButThePlainOnes) {
    test::MainParserLine line(5);
    SysVars v;
    for (int at : {5, 12, 20}) {
        line.Set(at);
        const tstring n = std::to_wstring(at);
        v.allow_render.pushCurVal() = at != 12;
        v.light_mode.pushCurVal() = at;
        v.clear.pushCurVal().r = static_cast<float>(at);
        v.title_suffix.pushCurVal() = L"t" + n;
        v.screenSpaceStack.pushCurVal().push_back(Space(L"space" + n));
        v.macros.pushCurVal()[L"m" + n] = {L"r" + n, L"at " + n};
        v.userVars.pushCurVal()[L"v" + n] = VNVar(static_cast<float>(at), VNVarRange::DATA);
        v.sysTextReadMethod = TextReadMethod::skip;
        v.lastVoiceFile = L"voice" + n;
    }

    line.Set(15);
    v.trimAllToCurLine();
    EXPECT_FALSE(v.allow_render.getCurVal(true));
    EXPECT_EQ(v.light_mode.getCurVal(true), 12);
    EXPECT_EQ(v.clear.getCurVal(true), CoreMath::Colour(12, 0, 0, 255));
    EXPECT_EQ(v.title_suffix.getCurVal(true), L"t12");
    EXPECT_EQ(v.screenSpaceStack.getCurVal(true), (ScreenSpaces{kMainSpace, Space(L"space5"), Space(L"space12")}));
    EXPECT_EQ(v.macros.getCurVal(true).size(), 2u);
    EXPECT_TRUE(v.userVars.getCurVal(true).contains(L"v12"));
    EXPECT_FALSE(v.userVars.getCurVal(true).contains(L"v20"));
    EXPECT_EQ(v.light_mode.size(), 2u);
    EXPECT_EQ(v.sysTextReadMethod, TextReadMethod::skip) << "plain members keep their value";
    EXPECT_EQ(v.lastVoiceFile, L"voice20");

    // An entry written at exactly the current line survives the trim, so going back to 5 keeps the
    // values of 5.
    line.Set(5);
    v.trimAllToCurLine();
    EXPECT_TRUE(v.allow_render.getCurVal(true));
    EXPECT_EQ(v.light_mode.getCurVal(true), 5);
    EXPECT_EQ(v.clear.getCurVal(true), CoreMath::Colour(5, 0, 0, 255));
    EXPECT_EQ(v.title_suffix.getCurVal(true), L"t5");
    EXPECT_EQ(v.screenSpaceStack.getCurVal(true), (ScreenSpaces{kMainSpace, Space(L"space5")}));
    EXPECT_EQ(v.macros.getCurVal(true), (SysVars::MacroRes{{L"m5", {L"r5", L"at 5"}}}));
    EXPECT_EQ(v.userVars.getCurVal(true).at(L"v5").GetNumber(), 5.0);
    EXPECT_FALSE(v.userVars.getCurVal(true).contains(L"v12"));

    line.Set(4);
    v.trimAllToCurLine();
    EXPECT_EQ(v.light_mode.getCurVal(true), 0);
    EXPECT_EQ(v.screenSpaceStack.getCurVal(true), ScreenSpaces{kMainSpace});
}

TEST(SysVars, CopyOwnsItsHistories) {
    test::MainParserLine line(5);
    SysVars original;
    original.light_mode.pushCurVal() = 1;
    SysVars copy(original);
    line.Set(9);
    copy.light_mode.pushCurVal() = 2;
    copy.screenSpaceStack.pushCurVal().push_back(Space(L"a"));
    EXPECT_EQ(original.light_mode.getCurVal(true), 1);
    EXPECT_EQ(original.light_mode.size(), 1u);
    EXPECT_EQ(original.screenSpaceStack.getCurVal(true), ScreenSpaces{kMainSpace});
    EXPECT_EQ(copy.light_mode.getCurVal(true), 2);
}

TEST(SysVars, ClosedScreenSpacesLoseTheirTriggersAndLocksForGood) {
    test::MainParserLine line(5);
    SysVars v;
    v.screenSpaceStack.pushCurVal().push_back(Space(L"A"));
    auto& triggers = v.keyTriggers.pushCurVal();
    triggers[L"vn_screen_space_main"][L"a"][0] = {L"cmd main", L"s.txt:5"};
    triggers[L"A"][L"b"][3] = {L"cmd A", L"s.txt:5"};
    v.input_locked_screenspaces.pushCurVal() = {L"A", L"vn_screen_space_main"};

    line.Set(10);
    v.screenSpaceStack.pushCurVal().pop_back();
    v.trimAllToCurLine();
    EXPECT_EQ(v.keyTriggers.size(), 1u) << "changed in place, no new entry";
    EXPECT_FALSE(v.keyTriggers.getCurVal(true).contains(L"A"));
    EXPECT_TRUE(v.keyTriggers.getCurVal(true).contains(L"vn_screen_space_main"));
    EXPECT_EQ(v.input_locked_screenspaces.getCurVal(true), Names{L"vn_screen_space_main"});

    line.Set(6);
    v.trimAllToCurLine();
    EXPECT_EQ(v.screenSpaceStack.getCurVal(true).size(), 2u) << "A is open again at line 6";
    EXPECT_FALSE(v.keyTriggers.getCurVal(true).contains(L"A"));
    EXPECT_EQ(v.input_locked_screenspaces.getCurVal(true), Names{L"vn_screen_space_main"});
}

TEST(SysVars, EmptyButtonGroupsGoAtTheCurrentLine) {
    test::MainParserLine line(5);
    SysVars v;
    auto& groups = v.btn_wait_group_prefixes.pushCurVal();
    groups[L"keep_"] = {L"keep_", false, {L"keep_1"}};
    groups[L"gone_"] = {L"gone_", true, {}};
    line.Set(8);
    v.trimAllToCurLine();
    EXPECT_EQ(v.btn_wait_group_prefixes.getFirstLine(), 5);
    EXPECT_EQ(v.btn_wait_group_prefixes.size(), 2u);
    EXPECT_EQ(v.btn_wait_group_prefixes.getCurVal(true),
              (SysVars::ButtonWaitGroupStates{{L"keep_", {L"keep_", false, {L"keep_1"}}}}));
    EXPECT_EQ(v.btn_wait_group_prefixes.history().at(5).size(), 2u);
}

// One run of the touch filter pruning: the open spaces and filters before the trim, and what must
// be left after it. The main space is open in every run and is not listed in extraSpaces.
struct TouchFilterCase {
    const char* name;
    std::vector<tstring> extraSpaces;  // open above the main screen space
    SysVars::TouchFilterRangeStates filters;
    SysVars::TouchFilterRangeStates expected;
    std::size_t entries;  // history entries afterwards
};

// The trim compares the number of filters with the number of open spaces before it looks at names.
// With main and A open, two filters match in number, so even the one for B stays. One filter for B
// against two spaces differs, so the set is rebuilt and ends up empty. With main alone open, two
// filters differ from one space and B is dropped.
const TouchFilterCase kTouchFilterCases[] = {
    {"EqualCountsPruneNothing",
     {L"A"},
     {{L"vn_screen_space_main", 1}, {L"B", 2}},
     {{L"vn_screen_space_main", 1}, {L"B", 2}},
     1},
    {"OnlyAClosedSpaceEmptiesTheFilters", {L"A"}, {{L"B", 2}}, {}, 2},
    {"ClosedSpacesAreDropped", {}, {{L"vn_screen_space_main", 1}, {L"B", 2}}, {{L"vn_screen_space_main", 1}}, 2},
};

class SysVarsTouchFilter : public testing::TestWithParam<TouchFilterCase> {};

TEST_P(SysVarsTouchFilter, FiltersAreRebuiltOnlyWhenTheCountsDiffer) {
    const TouchFilterCase& c = GetParam();
    test::MainParserLine line(5);
    SysVars v;
    // With no extra spaces nothing is pushed, and the stack stays at its default of the main space
    // alone.
    for (const auto& name : c.extraSpaces) v.screenSpaceStack.pushCurVal().push_back(Space(name));
    v.touchFilterRange.pushCurVal() = c.filters;
    line.Set(7);
    v.trimAllToCurLine();
    EXPECT_EQ(v.touchFilterRange.getCurVal(true), c.expected);
    EXPECT_EQ(v.touchFilterRange.size(), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, SysVarsTouchFilter, testing::ValuesIn(kTouchFilterCases),
                         [](const testing::TestParamInfo<TouchFilterCase>& test) {
                             // Becomes part of the test's name, so case names must be unique and
                             // made of letters, digits and underscores.
                             return std::string(test.param.name);
                         });

// The trim copies three settings into user variables that scripts can read. They are written as
// integers with the range SYSTEM_NON_MODIFIABLE, whatever was stored under the name before.
TEST(SysVars, TrimMirrorsThreeSettingsIntoFixedVariables) {
    test::MainParserLine line(5);
    SysVars v;
    v.sysTextReadMethod = TextReadMethod::skip;
    // Expected back as -1, which is what eight set bits mean in a signed byte.
    v.sysTextSkipMethod = 0xFF;
    v.sysVoicePlayConfig.pushCurVal().method = 2;
    // Puts a text value with another range under one of the mirrored names, to show that the trim
    // replaces value, type and range together.
    v.userVars.pushCurVal()[L"vn_sysTextReadMethod"] = VNVar(tstring(L"old"), VNVarRange::SYSTEM);
    v.trimAllToCurLine();
    const auto& vars = v.userVars.getCurVal(true);
    const std::pair<const wchar_t*, double> expected[] = {
        {L"vn_sysTextReadMethod", 2.0}, {L"vn_sysTextSkipMethod", -1.0}, {L"vn_sysVoicePlayType", 2.0}};
    for (const auto& [name, value] : expected) {
        // Stops the test when a name is absent, since the at() calls below would throw.
        ASSERT_TRUE(vars.contains(name)) << name;
        EXPECT_EQ(vars.at(name).range, VNVarRange::SYSTEM_NON_MODIFIABLE) << name;
        EXPECT_EQ(vars.at(name).GetNumber(), value) << name;
        EXPECT_EQ(vars.at(name).value->type, Calc::TokenType::INTEGER) << name;
    }
}

TEST(SysVars, TextAreaNamesAreTrimmedCopies) {
    test::MainParserLine line(5);
    SysVars v;
    v.curBacklogUseTextboxName.pushCurVal() = L"box5";
    v.curUseTextareaName.pushCurVal() = L"area5";
    line.Set(9);
    v.curUseTextareaName.pushCurVal() = L"area9";
    line.Set(6);
    EXPECT_EQ(v.GetCurBacklogUseTextboxName(), L"box5");
    EXPECT_EQ(v.GetCurUseTextareaName(), L"area5");
    EXPECT_EQ(v.curUseTextareaName.size(), 1u);
}

// Every member of the list gets its default at the current line; members off the list and
// the entries of other lines stay.
TEST(SysVars, SetDefaultsAtCurLineCoversItsList) {
    // The first four writes go to members on the list and the last three to members off it. All
    // hold something other than their default, so a member that is wrongly reset or wrongly
    // skipped shows.
    test::MainParserLine line(5);
    SysVars v;
    v.allow_render.pushCurVal() = false;
    v.screenSpaceStack.pushCurVal().push_back(Space(L"A"));
    v.userVars.pushCurVal()[L"x"] = VNVar(1.0f, VNVarRange::DATA);
    v.releaseUnusedMemoryAutoBound.pushCurVal() = 7;
    v.title_suffix.pushCurVal() = L"kept";
    v.errorOnNoCommandMatch.pushCurVal() = false;
    v.keyTriggersActive.pushCurVal() = false;
    line.Set(8);
    EXPECT_TRUE(v.SetDefaultsAtCurLine());
    EXPECT_TRUE(v.allow_render.getCurVal(true));
    EXPECT_EQ(v.screenSpaceStack.getCurVal(true), ScreenSpaces{kMainSpace});
    EXPECT_TRUE(v.userVars.getCurVal(true).empty());
    EXPECT_EQ(v.releaseUnusedMemoryAutoBound.getCurVal(true), 0u);
    EXPECT_EQ(v.allow_render.history().at(5), false);
    EXPECT_EQ(v.title_suffix.getCurVal(true), L"kept");
    EXPECT_FALSE(v.errorOnNoCommandMatch.getCurVal(true));
    EXPECT_FALSE(v.keyTriggersActive.getCurVal(true));
    // keyTriggers was not written before, so a first line of 8 shows that the reset adds an entry
    // even where the value was already the default.
    EXPECT_EQ(v.keyTriggers.getFirstLine(), 8) << "defaults are written as entries of the line";
}

TEST(SysVars, ResetToDefaultSystemStateKeepsRenderingAndClearsItsList) {
    test::MainParserLine line(5);
    // Declared before the core is created and destroyed after CoreMgr::Destroy, so the core does
    // not outlive its host.
    HostApp app(RunMode::editor);
    CoreMgr::Create(&app);
    CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());
    // Refers into the state pushed just above, so that push has to come first and the reference
    // must not be used after CoreMgr::Destroy.
    SysVars& v = CoreHelper::SysVars();
    v.allow_render.pushCurVal() = false;
    v.rollbackPointsMax.pushCurVal() = 4;
    v.use_depth_test.pushCurVal() = false;
    v.bgmAutoContinue.pushCurVal() = false;
    v.textAutoWait.pushCurVal() = TextAutoWaitMethod::blank_line;
    line.Set(6);
    EXPECT_TRUE(ResetToDefaultSystemState());
    EXPECT_FALSE(v.allow_render.getCurVal(true));
    EXPECT_FALSE(v.bgmAutoContinue.getCurVal(true));
    EXPECT_EQ(v.rollbackPointsMax.getCurVal(true), 0);
    EXPECT_EQ(v.rollbackPointsMax.size(), 2u);
    EXPECT_TRUE(v.use_depth_test.getCurVal(true));
    EXPECT_EQ(v.textAutoWait.getCurVal(true), TextAutoWaitMethod::none);
    CoreMgr::Destroy();
}

}  // namespace
}  // namespace tdl
