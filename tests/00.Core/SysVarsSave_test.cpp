/*
 * Writes a SysVars record to a pugixml document, reads it back and checks what survives, what is
 * left out and what makes a read fail. Input comes either from a record that a test fills and
 * saves or from XML written by hand, and CreateFromData, CreateFromSlot or LoadGlobalVars turns it
 * into values to compare. Line-tracked members are filled through pushCurVal and read through
 * getCurVal at the line that a test::MainParserLine sets, so that object is made before the first
 * push or load. Tests that expect a report create a LogCapture before the call that makes it.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "00.Core/VNState/SysVars.h"
#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "89.Misc/HelperUtf8.h"
#include "support/DetachedScriptSide.h"
#include "support/LogCapture.h"
#include "support/MainParserLine.h"
#include "support/ScopedSide.h"

namespace tdl {
namespace {

using ScreenSpaces = std::list<SysVars::ScreenSpaceInfo>;

// Compared field by field through whole-list equality, so it has to match the space that a load
// puts back by itself when the slot has none; the ScreenSpaceStack case also uses it as the bottom
// of its stack.
const SysVars::ScreenSpaceInfo kMainSpace{L"vn_screen_space_main", -1, false, L""};

// The record as a slot file holds it and as it comes back.
std::shared_ptr<SysVars> RoundTrip(SysVars& saved, pugi::xml_document& doc) {
    // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot stand in a
    // function that returns one. After a failed save the load is still tried, and the caller's own
    // assertion on the result ends the test.
    EXPECT_TRUE(saved.SaveToData(doc));
    // The document belongs to the caller, who can inspect or edit it afterwards and load it again,
    // as the line-macro test does.
    return SysVars::CreateFromData(doc);
}

// A slot document whose "SysVars" holds `inner`.
std::shared_ptr<SysVars> Load(const std::string& inner) {
    // `inner` goes in as it is, so quotes and ampersands within attribute values must already be
    // escaped. The document ends with this call; the tests look only at the returned record.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(("<SysVars>" + inner + "</SysVars>").c_str()));
    return SysVars::CreateFromData(doc);
}

// ---- one case per saved member: a value unlike the default, and the member compared

struct MemberCase {
    // Becomes the last part of the test's name, where GoogleTest takes letters, digits and
    // underscores only and wants no name twice.
    const char* name;
    // Pushes the value at the parser line that is current when it runs, not when the table is
    // built.
    std::function<void(SysVars&)> set;
    // Compares this one member of two records, so a fault in another member does not fail the
    // case.
    std::function<bool(SysVars&, SysVars&)> same;
};

// The comparison is T's own ==, so a type saved in a new member needs one that covers its fields;
// a field left out of it would be lost unnoticed.
template <class T>
std::function<bool(SysVars&, SysVars&)> Same(LineTrackVar<T> SysVars::*member) {
    return [member](SysVars& a, SysVars& b) { return (a.*member).getCurVal(true) == (b.*member).getCurVal(true); };
}

// T is deduced from the member and from the value, and the two must agree exactly. That is why the
// table spells out tstring(...), std::uint64_t{...} or the f of a float: a bare L"..." or
// 5'000'000'000 would not compile.
template <class T>
MemberCase Member(const char* name, LineTrackVar<T> SysVars::*member, T value) {
    // The value is captured by copy, since the case outlives this call and is run long after the
    // argument is gone.
    return {name, [member, value](SysVars& v) { (v.*member).pushCurVal() = value; }, Same(member)};
}

// Range DATA is the one whose variables SaveToData writes; with another range the variable would
// be missing from the document.
VNVar DataVar(float number) { return VNVar(number, VNVarRange::DATA); }

// A value here must differ from the member's default, or the test stops at its first assertion.
// Several are picked to strain the text form: 0xFE is negative as a signed byte, 5'000'000'000
// does not fit in 32 bits, 123.456789f needs enough digits to give the same float again, and the
// title holds a dash outside ASCII and quotes that need escaping.
const MemberCase kMembers[] = {
    Member("VoicePlayConfig", &SysVars::sysVoicePlayConfig, SysVars::VoicePlayConfig{0xFE, 350}),
    Member("TitleSuffix", &SysVars::title_suffix, tstring(L" – chapter \"2\"")),
    Member("MessageBoxScript", &SysVars::sysMsgboxScript, NFilepath(L"Scripts/msgbox.txt")),
    Member("ErrorOnNoCommandMatch", &SysVars::errorOnNoCommandMatch, false),
    Member("ErrorOnSameLayerObjects", &SysVars::errorOnSameLayerObjects, true),
    Member("MouseCursorAutoHide", &SysVars::mouseCursorAutoHide_ms, 2500),
    Member("AllowRender", &SysVars::allow_render, false),
    Member("UseDepthTest", &SysVars::use_depth_test, false),
    Member("SortByCameraZ", &SysVars::object_sort_by_camera_z, true),
    Member("SortOnCameraToFront", &SysVars::object_sort_on_camera_to_front, true),
    Member("LightMode", &SysVars::light_mode, 3),
    Member("RenderFilter", &SysVars::render_filter_from_obj, SysVars::DistanceFilterObj{L"hero", 400, true}),
    Member("CollisionFilter", &SysVars::collision_filter_from_obj, SysVars::DistanceFilterObj{L"npc", 90, true}),
    Member("RunPhysics", &SysVars::run_physics, false),
    Member("PhysicsEntryAllowance", &SysVars::physics_entry_allowance, 7),
    Member("PreventScriptsUnderId", &SysVars::prevent_scripts_under_unique_id, 123456),
    Member("SaveTextMethod", &SysVars::save_text_method, SaveTextMethod::unchanged),
    Member("WindowClearColour", &SysVars::windowClearColour, CoreMath::Colour(10, 20, 30, 40)),
    Member("Clear", &SysVars::clear, CoreMath::Colour(255, 128, 0, 200)),
    Member("ImageDefaultQuality", &SysVars::imageDefaultQuality, ImageQuality::nearest),
    Member("BgmAutoContinue", &SysVars::bgmAutoContinue, false),
    Member("LogAmplitude", &SysVars::logAmplitude, true),
    Member("DefaultWalkSpeed", &SysVars::default_walk_speed_ms_per_unit, 123.456789f),
    Member("NoSaveRange", &SysVars::noSaveRange, tstring(L"0-5")),
    Member("NoSaveScreenshotRange", &SysVars::noSaveScreenshotRange, tstring(L"2")),
    Member("RollbackPointAutoAdd", &SysVars::rollbackPointAutoAddMethod, RollbackPointAutoAdd::on_text_wait),
    Member("RollbackPointsMax", &SysVars::rollbackPointsMax, 5),
    Member("Resources", &SysVars::resources,
           UIBasicRes{L"a.png", L"b.png", L"c.png", L"d.ogg", L"e.ogg", L"f.png", L"g.png"}),
    Member("BacklogSpeaker", &SysVars::backlog_current_speaker, tstring(L"Aki")),
    Member("BacklogPagePrefix", &SysVars::backlog_new_page_prefix, tstring(L"— ")),
    Member("BacklogVoiceButtonOffset", &SysVars::backlog_voice_button_offset, CoreMath::Vector2<int>(-12, 34)),
    Member("BacklogOverwritePlayingVoices", &SysVars::backlog_overwrite_playing_voices, false),
    Member("AutoApplyMask", &SysVars::autoApplyMask, SysVars::AutoApplyMask{true, L"vignette", true}),
    Member("ReleaseUnusedMemoryBound", &SysVars::releaseUnusedMemoryAutoBound, std::uint64_t{5'000'000'000}),
    Member("ScreenSpaceStack", &SysVars::screenSpaceStack,
           ScreenSpaces{kMainSpace, {L"menu", 4, true, L"menu.txt:3"}, {L"map", 9, false, L"map.txt:12"}}),
    Member("TouchFilterRange", &SysVars::touchFilterRange, SysVars::TouchFilterRangeStates{{L"menu", 2}, {L"map", -1}}),
    Member("ButtonWaitGroups", &SysVars::btn_wait_group_prefixes,
           SysVars::ButtonWaitGroupStates{{L"yes_", {L"yes_", true, {L"yes_1", L"yes_2"}}},
                                          {L"no_", {L"no_", false, {L"no_1"}}}}),
    Member("ScriptsToPreventLoad", &SysVars::scripts_to_prevent_load,
           std::unordered_set<tstring>{L"a.txt", L"b c.txt"}),
    Member("BacklogTextbox", &SysVars::curBacklogUseTextboxName, tstring(L"box")),
    Member("Textarea", &SysVars::curUseTextareaName, tstring(L"area")),
    Member("TextOverflowAutoWait", &SysVars::textOverflowAutoWait, false),
    Member("TextAutoWait", &SysVars::textAutoWait, TextAutoWaitMethod::blank_line),
    Member("TextAutoNewline", &SysVars::textAutoNewline, true),
    Member("RestoreReadOnContinue", &SysVars::restoreReadOnContinue, false),
    Member("Animations", &SysVars::animResCache,
           SysVars::AnimResCache{{L"walk", {2, {L"sheet.png", L"4", L"\"a b\""}, true}}, {L"idle", {0, {}, false}}}),
    Member("CustomTextures", &SysVars::customTextures,
           SysVars::CustomTextures{{L"/custom/t1", {L"rect", L"64", L"32"}}}),
    Member("VoiceAutoRes", &SysVars::voiceAutoRes,
           SysVars::VoiceAutoRes{{L"aki", {L"aki_{:03}.ogg", 12, L"vol_aki", L"vol_aki_on"}}}),
    Member("Macros", &SysVars::macros,
           SysVars::MacroRes{{L"^hi (.*)$", {L"text $1", L"m.txt:1", 3}}, {L"old", {L"new", L"m.txt:9"}}}),
    Member("CommandMacros", &SysVars::commandMacros, SysVars::MacroRes{{L"say", {L"text", L"m.txt:2"}}}),
    Member("StringMacros", &SysVars::stringMacros, SysVars::MacroRes{{L"@n", {L"Aki", L"m.txt:3"}}}),
    Member("KeyTriggers", &SysVars::keyTriggers,
           SysVars::KeyTriggerMap{
               {L"vn_screen_space_main", {{L"space", {{0, {L"jump next", L"k.txt:1", 2}}, {3, {L"x", L""}}}}}}}),
    Member("KeyTriggersActive", &SysVars::keyTriggersActive, false),
    Member("InputLockedScreenSpaces", &SysVars::input_locked_screenspaces,
           std::unordered_set<tstring>{L"vn_screen_space_main"}),
    Member("Events", &SysVars::events, SysVars::Events{{L"onSave", {{1, {L"jump saved", 4}}, {0, {L"x = 1"}}}}}),
    Member("DataVariables", &SysVars::userVars,
           SysVars::UserVars{{L"gold", DataVar(250)}, {L"name", VNVar(tstring(L"Aki"), VNVarRange::DATA)}}),
};

class SysVarsRoundTrip : public testing::TestWithParam<MemberCase> {};

TEST_P(SysVarsRoundTrip, TheMemberComesBackAtTheCurrentLine) {
    const MemberCase& c = GetParam();
    // Stands before the records, as the value pushed by the case and the entry made by the load
    // both belong to the current line.
    test::MainParserLine line(5);
    SysVars saved;
    c.set(saved);
    // Never written to, so it holds the constructor's defaults for the comparisons below.
    SysVars fresh;
    // Without this a case whose value equals the default would pass even if the member were never
    // saved.
    ASSERT_FALSE(c.same(saved, fresh)) << "the case must differ from the default";
    pugi::xml_document doc;
    const auto loaded = RoundTrip(saved, doc);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(c.same(saved, *loaded));
    line.Set(4);
    EXPECT_TRUE(c.same(fresh, *loaded)) << "the value is an entry of line 5, not the default";
}

INSTANTIATE_TEST_SUITE_P(Members, SysVarsRoundTrip, testing::ValuesIn(kMembers),
                         [](const testing::TestParamInfo<MemberCase>& test) { return std::string(test.param.name); });

// ---- the written element

TEST(SysVarsSave, TheElementIsWrittenInItsOrder) {
    test::MainParserLine line(5);
    SysVars v;
    v.rollbackPointsMax.pushCurVal() = 5;
    v.sysVoicePlayConfig.pushCurVal().method = 0xFE;
    // One variable for each of four ranges; only "d" may reach the file, which the last check of
    // this test confirms.
    v.userVars.pushCurVal() = {{L"d", DataVar(1)},
                               {L"g", VNVar(2.0f, VNVarRange::GLOBAL)},
                               {L"s", VNVar(3.0f, VNVarRange::SYSTEM)},
                               {L"t", VNVar(4.0f, VNVarRange::TEMP_GLOBAL)}};
    pugi::xml_document doc;
    ASSERT_TRUE(v.SaveToData(doc));
    // A child that is missing comes back from pugixml as a null node, on which further lookups
    // give empty results, so a wrong structure shows up as a failed comparison and not as a crash.
    const pugi::xml_node sysVars = doc.child("SysVars");
    std::vector<std::string> children;
    for (const pugi::xml_node& child : sysVars.children()) children.emplace_back(child.name());
    // The whole list is compared, so an element that is added, dropped or moved in the save has to
    // be changed here too.
    EXPECT_EQ(children, (std::vector<std::string>{"Settings", "EntityRelated", "Animations", "CustomTextures",
                                                  "voiceAutoRes", "Macros", "CommandMacros", "StringMacros",
                                                  "InputTriggers", "Events", "Variables"}));
    const pugi::xml_node settings = sysVars.child("Settings");
    // Only the two ends of the attribute order are pinned, here and in the next check; an
    // attribute added between them passes.
    EXPECT_STREQ(settings.first_attribute().name(), "sysVoicePlayConfig.method");
    EXPECT_STREQ(settings.last_attribute().name(), "releaseUnusedMemoryAutoBound");
    // 0xFE is 254, and read as a signed byte it is 254 - 256 = -2, which is the text in the file.
    EXPECT_STREQ(settings.attribute("sysVoicePlayConfig.method").value(), "-2") << "a byte is sign-extended";
    EXPECT_STREQ(settings.attribute("rollbackPointsMax").value(), "5");
    EXPECT_STREQ(settings.attribute("allow_render").value(), "true");
    EXPECT_FALSE(settings.child("shader_auto_applied")) << "no automatic shader is set";
    std::vector<std::string> inputTriggers;
    for (const pugi::xml_node& child : sysVars.child("InputTriggers").children())
        inputTriggers.emplace_back(child.name());
    EXPECT_EQ(inputTriggers, (std::vector<std::string>{"KeyTriggers", "input_locked_screenspaces"}));
    // Tests that the attribute is there, whatever its value.
    EXPECT_TRUE(sysVars.child("InputTriggers").attribute("keyTriggersActive"));
    std::vector<std::string> variables;
    for (const pugi::xml_node& var : sysVars.child("Variables").children())
        variables.emplace_back(var.attribute("name").value());
    EXPECT_EQ(variables, std::vector<std::string>{"d"}) << "only the data variables";
}

// The count of line macros comes back with them, and goes on past every macro a file holds,
// also where the file left the count out: no later macro takes a number a kept line has seen.
TEST(SysVarsSave, TheCountOfLineMacrosComesBackWithThem) {
    test::MainParserLine line(5);
    SysVars saved;
    // The macro carries the number 2 and the record's count is set to 7, so the first load can
    // only give 7 by reading the stored count, not by looking at the macros.
    saved.macros.pushCurVal() = {{L"a", {L"b", L"m.txt:1", 2}}};
    saved.latest_line_macro = 7;
    pugi::xml_document doc;
    const auto loaded = RoundTrip(saved, doc);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->latest_line_macro, 7u);

    // With the stored count gone, the highest number left in the document is the macro's own 2,
    // and the count must start from there.
    doc.child("SysVars").child("Macros").remove_attribute("latest");
    const auto withoutCount = SysVars::CreateFromData(doc);
    ASSERT_TRUE(withoutCount);
    EXPECT_EQ(withoutCount->latest_line_macro, 2u);
}

TEST(SysVarsSave, AnEmptyNameOfAButtonGroupIsNotWritten) {
    test::MainParserLine line(5);
    SysVars v;
    // Two names go in, one of them empty, so exactly one may come out.
    v.btn_wait_group_prefixes.pushCurVal()[L"ok_"] = {L"ok_", false, {L"", L"ok_1"}};
    pugi::xml_document doc;
    ASSERT_TRUE(v.SaveToData(doc));
    const pugi::xml_node names =
        doc.child("SysVars").child("Settings").child("btn_wait_group_prefixes").first_child().child("names");
    // Counting first makes the next check independent of the set's order: with a single child, the
    // first is the only one.
    EXPECT_EQ(std::distance(names.begin(), names.end()), 1);
    EXPECT_STREQ(names.first_child().attribute("name").value(), "ok_1");
}

// A data variable that cannot be written makes the save fail, but the global variables
// are written all the same.
TEST(SysVarsSave, AnUnwritableDataVariableStillHasTheGlobalVariablesWritten) {
    test::MainParserLine line(5);
    test::LogCapture capture;
    // Takes the place of the script side and counts the calls, so the test sees whether the global
    // variables were to be written without a file being touched by this override.
    struct GlobalWrites : test::DetachedScriptSide {
        void SaveGlobalVars() override { ++count; }
        int count = 0;
    } globalWrites;
    const test::ScopedSide<ScriptSide> scoped(globalWrites);
    SysVars v;
    VNVar& broken = v.userVars.pushCurVal()[L"broken"];
    // The range must be DATA, as a variable of another range is not written to the slot and its
    // null value would go unnoticed.
    broken.range = VNVarRange::DATA;
    broken.value = nullptr;
    pugi::xml_document doc;
    EXPECT_FALSE(v.SaveToData(doc));
    // The save has already failed on the variable, yet the call came, and came once.
    EXPECT_EQ(globalWrites.count, 1);
    // The first string is the checked expression as source text and the second the function it
    // stands in, so rewording that expression or renaming the function means changing this line.
    EXPECT_TRUE(capture.ReportedCheck(L"varPair.second.SaveObjToData(varsNode, varPair.first.c_str())", L"SaveToData"));
}

// ---- reading

TEST(SysVarsLoad, AbsentAttributesReadAsEmptyValuesNotAsDefaults) {
    test::MainParserLine line(5);
    const auto loaded = Load("<Settings/>");
    ASSERT_TRUE(loaded);
    // The member table uses false as the value unlike the default for allow_render, run_physics
    // and keyTriggersActive, so their default is true; false here shows that the load put in an
    // empty value instead of keeping the default.
    EXPECT_FALSE(loaded->allow_render.getCurVal(true));
    EXPECT_FALSE(loaded->run_physics.getCurVal(true));
    EXPECT_EQ(loaded->prevent_scripts_under_unique_id.getCurVal(true), 0);
    EXPECT_EQ(loaded->default_walk_speed_ms_per_unit.getCurVal(true), 0.0f);
    EXPECT_EQ(loaded->windowClearColour.getCurVal(true), CoreMath::Colour(0, 0, 0, 0));
    EXPECT_EQ(loaded->sysMsgboxScript.getCurVal(true), NFilepath()) << "no message-box script, no failed check";
    EXPECT_FALSE(loaded->keyTriggersActive.getCurVal(true));
    EXPECT_EQ(loaded->allow_render.size(), 1u) << "one entry, at the current line";
}

TEST(SysVarsLoad, AColourChannelLosesItsFraction) {
    test::MainParserLine line(5);
    // The fraction is cut off, not rounded: 127.5 gives 127 and 0.9 gives 0, where rounding would
    // give 128 and 1.
    const auto loaded = Load(R"(<Settings clear.r="127.5" clear.g="0.9" clear.b="3" clear.a="255"/>)");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->clear.getCurVal(true), CoreMath::Colour(127, 0, 3, 255));
}

struct TokensCase {
    const char* name;
    // Placed inside a double-quoted attribute without further escaping, so a quote has to be
    // written as &quot;.
    const char* written;
    // The expected tokens; quotes around a token are part of it and are kept.
    std::vector<tstring> read;
};

// In the first case the blank between quotes does not split, so three tokens come out and not
// four. In the last, "//b" opens a comment, and both it and the "c" after it are dropped, leaving
// "a".
const TokensCase kTokensCases[] = {
    {"QuotedBlankStaysInOneToken", R"(sheet.png &quot;a b&quot; 4)", {L"sheet.png", L"\"a b\"", L"4"}},
    {"UnquotedBlankSplits", "a b", {L"a", L"b"}},
    {"CommentTokenEndsTheList", "a //b c", {L"a"}},
};

class SysVarsTokens : public testing::TestWithParam<TokensCase> {};

TEST_P(SysVarsTokens, TokenListsAreSplitAgainLikeACommandLine) {
    const TokensCase& c = GetParam();
    test::MainParserLine line(5);
    const auto loaded =
        Load(std::string(R"(<CustomTextures><texture name="t" tokens=")") + c.written + R"("/></CustomTextures>)");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->customTextures.getCurVal(true).at(L"t"), c.read);
}

INSTANTIATE_TEST_SUITE_P(Cases, SysVarsTokens, testing::ValuesIn(kTokensCases),
                         [](const testing::TestParamInfo<TokensCase>& test) { return std::string(test.param.name); });

TEST(SysVarsLoad, AGlobalVariableInTheSlotIsLoadedLikeAnyOther) {
    test::MainParserLine line(5);
    // Range 3 is GLOBAL. SaveToData would not write such a variable into a slot, but the reader
    // takes it with its range and does not filter it.
    const auto loaded = Load(R"(<Variables><vnvar name="g" range="3"><value type="4" literal="7" number="7"/></vnvar>
        </Variables>)");
    ASSERT_TRUE(loaded);
    const auto& vars = loaded->userVars.getCurVal(true);
    // Asserted first because at() throws for a name that is not there.
    ASSERT_TRUE(vars.contains(L"g"));
    EXPECT_EQ(vars.at(L"g").range, VNVarRange::GLOBAL);
    EXPECT_EQ(vars.at(L"g").GetNumber(), 7);
}

TEST(SysVarsLoad, ReadingTextIsNormalAfterALoad) {
    test::MainParserLine line(5);
    SysVars saved;
    // These two are plain members without entries per line, and both are set to something other
    // than what a load must give, so the checks below cannot pass by the values being carried
    // over.
    saved.sysTextReadMethod = TextReadMethod::skip;
    saved.sysTextSkipMethod = 0;
    pugi::xml_document doc;
    const auto loaded = RoundTrip(saved, doc);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->sysTextReadMethod, TextReadMethod::normal);
    EXPECT_EQ(loaded->sysTextSkipMethod, 1) << "not saved: the constructor's value";
    EXPECT_EQ(loaded->shader_auto_applied.getCurVal(true), SysVars::AutoShader()) << "none was saved";
}

// The game always has its main screen space at the bottom, even after a slot that has none.
TEST(SysVarsLoad, ASlotWithoutScreenSpacesHasTheMainOneBack) {
    test::MainParserLine line(5);
    // Both forms of "none" are tried: the element missing altogether, and the element present
    // without children.
    for (const char* settings : {"<Settings/>", "<Settings><screenSpaceStack/></Settings>"}) {
        const auto loaded = Load(settings);
        ASSERT_TRUE(loaded) << settings;
        EXPECT_EQ(loaded->screenSpaceStack.getCurVal(true), ScreenSpaces{kMainSpace}) << settings;
    }
}

struct BrokenCase {
    const char* name;
    // A whole document, not just the inside of "SysVars", since one case needs that element to be
    // missing.
    std::string document;
    // The source text of the check that has to fail, so each case proves that it was refused for
    // its own reason and not for an earlier one.
    std::wstring check;
};

// The second case has a child named "group" where "btn_wait_group_prefix" is required; the third
// has the right child but no "names" element in it.
const BrokenCase kBrokenCases[] = {
    {"NoSysVarsElement", "<Other/>", L"sysVarsNode"},
    {"WrongChildOfTheButtonGroups",
     R"(<SysVars><Settings><btn_wait_group_prefixes><group prefix="a"/></btn_wait_group_prefixes></Settings></SysVars>)",
     L"tstring(btn_wait_group_prefix_node.name()) == L\"btn_wait_group_prefix\""},
    {"ButtonGroupWithoutNames",
     R"(<SysVars><Settings><btn_wait_group_prefixes><btn_wait_group_prefix prefix="a"/></btn_wait_group_prefixes></Settings></SysVars>)",
     L"names_node"},
};

class SysVarsBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(SysVarsBroken, GivesNoRecord) {
    const BrokenCase& c = GetParam();
    test::MainParserLine line(5);
    test::LogCapture capture;
    pugi::xml_document doc;
    // The documents are well-formed XML; asserting it makes sure that the refusal comes from
    // CreateFromData and not from the parser.
    ASSERT_TRUE(doc.load_string(c.document.c_str()));
    EXPECT_FALSE(SysVars::CreateFromData(doc));
    EXPECT_TRUE(capture.ReportedCheck(c.check, L"CreateFromData"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SysVarsBroken, testing::ValuesIn(kBrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& test) { return std::string(test.param.name); });

// ---- a slot about to replace the game: every variable read, once

struct SlotVariablesCase {
    const char* name;
    std::string variables;                // the "Variables" element's children
    // An empty name and no name at all differ: L"" means that a variable without a name was
    // refused, nullopt that nothing was.
    std::optional<std::wstring> refused;  // the variable named as unreadable; none: loads
};

// Put in front of most refused variables, so that the reader has to get past a good one and name
// the second, not simply the first it meets.
const char* const kReadable =
    R"(<vnvar name="a" range="2" created_at="s.txt:3"><value type="5" literal="4" number="4"/></vnvar>)";

const SlotVariablesCase kSlotVariablesCases[] = {
    {"None", "", std::nullopt},
    {"Readable", kReadable, std::nullopt},
    {"WithoutValue", std::string(kReadable) + R"(<vnvar name="b" range="2"/>)", L"b"},
    {"NotAVariable", std::string(kReadable) + R"(<other name="c"><value type="5" literal="1" number="1"/></other>)",
     L"c"},
    {"ValueThatDoesNotReadBack", std::string(kReadable) + R"(<vnvar name="d" range="2"><value type="9"/></vnvar>)",
     L"d"},
    {"WithoutName", R"(<vnvar range="2"/>)", L""},
};

TEST(SysVarsFromSlot, RefusesAtTheFirstUnreadableVariableAndOtherwiseReadsAsAnyLoad) {
    test::MainParserLine line(5);
    test::LogCapture capture;
    for (const SlotVariablesCase& c : kSlotVariablesCases) {
        // Names the case in a failure message, since all cases run in one test; an ASSERT that
        // fails ends the loop and leaves the later cases untried.
        SCOPED_TRACE(c.name);
        pugi::xml_document doc;
        // light_mode is given next to the variables so that the check at the end can tell that the
        // slot reader also fills the rest of the record.
        ASSERT_TRUE(doc.load_string(
            ("<SysVars><Settings light_mode=\"3\"/><Variables>" + c.variables + "</Variables></SysVars>").c_str()));
        std::optional<tstring> unreadable;
        const std::shared_ptr<SysVars> fromSlot = SysVars::CreateFromSlot(doc, unreadable);
        EXPECT_EQ(unreadable, c.refused);
        if (c.refused) {
            EXPECT_FALSE(fromSlot);
            // A refused slot gives no record, so there is nothing to compare with the ordinary
            // load.
            continue;
        }
        ASSERT_TRUE(fromSlot);
        // The same document read the ordinary way is the yardstick: for variables that are
        // readable, the two readers must agree.
        const std::shared_ptr<SysVars> fromData = SysVars::CreateFromData(doc);
        ASSERT_TRUE(fromData);
        EXPECT_EQ(fromSlot->userVars.getCurVal(true), fromData->userVars.getCurVal(true));
        EXPECT_EQ(fromSlot->light_mode.getCurVal(true), 3);
    }
}

// Each `vnvar` element of a "Variables" element as written, in name order (a table keeps
// none of its own).
std::vector<std::string> VariableTexts(const pugi::xml_document& doc) {
    std::vector<std::string> texts;
    for (const pugi::xml_node& var : doc.child("SysVars").child("Variables").children()) {
        std::ostringstream text;
        // Raw format adds no indentation or line breaks, so the texts differ only where the
        // elements do.
        var.print(text, "", pugi::format_raw);
        texts.push_back(text.str());
    }
    // Sorting makes two documents with the same variables give equal lists, whatever order the
    // table wrote them in.
    std::sort(texts.begin(), texts.end());
    return texts;
}

// What a slot's variables were saved as, they are saved as again after its load: every kind
// of value (nested containers too), names and texts that need escaping, are not ASCII, or
// are empty, and numbers at the ends of their range.
TEST(SysVarsFromSlot, VariablesLoadedFromASlotSaveAsTheSameBytes) {
    test::MainParserLine line(5);
    test::LogCapture capture;
    using Calc::Token;
    using Calc::TokenType;
    // Containers of one entry each: a hash map writes its entries in its own order.
    auto list = std::make_shared<Calc::ListToken>();
    // A number, a text with a character outside ASCII and three that XML or the literal form must
    // escape, and an empty list inside the list.
    list->elements = {std::make_shared<Token>(1.5), std::make_shared<Token>(std::wstring(L"\u00E9\"&<")),
                      std::make_shared<Calc::ListToken>()};
    auto map = std::make_shared<Calc::HashMapToken>();
    // The same list object is also a variable of its own below, so it is written twice, once at
    // the top level and once nested under a key that lies outside the 16-bit range.
    map->entries.emplace(L"k\U0001F600", list);
    auto emptyKey = std::make_shared<Calc::HashMapToken>();
    emptyKey->entries.emplace(L"", std::make_shared<Token>(false));
    // The numbers reach for the limits: the lowest 32-bit integer, 0.1, which has no exact binary
    // form, the largest finite double, the smallest positive one and minus infinity. The names
    // include an empty one and one in Japanese. Names must stay distinct, as the number of written
    // elements is compared with the size of this table.
    const std::pair<std::wstring, std::shared_ptr<Token>> values[] = {
        {L"int", std::make_shared<Token>(-2147483648.0)},
        {L"float", std::make_shared<Token>(0.1)},
        {L"huge", std::make_shared<Token>(TokenType::FLOAT, 1.7976931348623157e308)},
        {L"tiny", std::make_shared<Token>(TokenType::FLOAT, 5e-324)},
        {L"infinite", std::make_shared<Token>(TokenType::FLOAT, -HUGE_VAL)},
        {L"text", std::make_shared<Token>(std::wstring(L"line\tone\nline 'two' <&>"))},
        {L"emptyText", std::make_shared<Token>(std::wstring())},
        {L"yes", std::make_shared<Token>(true)},
        {L"undefined", Token::MakeUndefined()},
        {L"blank", Token::MakeBlank()},
        {L"list", list},
        {L"map", map},
        {L"emptyKey", emptyKey},
        {L"emptyMap", std::make_shared<Calc::HashMapToken>()},
        {L"\u5909\u6570", std::make_shared<Token>(7.0)},
        {L"a\"b&c<d>", std::make_shared<Token>(8.0)},
        {L"", std::make_shared<Token>(9.0)},
        {L"a_name_far_longer_than_any_short_string_keeps_in_place", std::make_shared<Token>(10.0)},
    };
    SysVars saved;
    VNVarTable& vars = saved.userVars.pushCurVal();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        VNVar var(VNVarRange::DATA, values[i].second);
        // Entries with an even index get an origin outside ASCII that ends in the index, those
        // with an odd index an empty one, so both forms are saved and read.
        var.created_at = i % 2 ? L"" : L"\u811A\u672C.txt:" + std::to_wstring(i);
        vars.insert_or_assign(values[i].first, var);
    }
    pugi::xml_document first;
    ASSERT_TRUE(saved.SaveToData(first, GlobalVarsRecord::leave));

    std::optional<tstring> unreadable;
    const std::shared_ptr<SysVars> loaded = SysVars::CreateFromSlot(first, unreadable);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(unreadable);
    pugi::xml_document again;
    ASSERT_TRUE(loaded->SaveToData(again, GlobalVarsRecord::leave));
    // Comparing the written text is stricter than comparing values: a number that came back equal
    // but was printed differently would fail.
    EXPECT_EQ(VariableTexts(again), VariableTexts(first));
    // Guards the comparison above, which two documents that had both lost the same variable would
    // pass.
    EXPECT_EQ(VariableTexts(first).size(), std::size(values));
    EXPECT_EQ(capture.ErrorChannel(), "");
}

// A name met twice keeps its later value, and a text that is no UTF-8 reads as any such
// text does, reported.
TEST(SysVarsFromSlot, ANameMetTwiceKeepsItsLaterValue) {
    test::MainParserLine line(5);
    test::LogCapture capture;
    pugi::xml_document doc;
    // A raw string takes no escapes, so it is closed around "\xFF" to put that one byte into the
    // second created_at. The byte never occurs in valid UTF-8.
    ASSERT_TRUE(doc.load_string(R"(<SysVars><Variables>
        <vnvar name="x" range="2" created_at="a"><value type="4" literal="" number="1"/></vnvar>
        <vnvar name="x" range="3" created_at="b)"
                                "\xFF"
                                R"("><value type="6" literal="&quot;two&quot;" number="0"/></vnvar>
        </Variables></SysVars>)"));
    std::optional<tstring> unreadable;
    const std::shared_ptr<SysVars> loaded = SysVars::CreateFromSlot(doc, unreadable);
    ASSERT_TRUE(loaded);
    const VNVarTable& vars = loaded->userVars.getCurVal(true);
    ASSERT_EQ(vars.size(), 1u);
    // Value and range both come from the second element, 3 being GLOBAL, and the quotes around the
    // literal are not part of the text.
    EXPECT_EQ(vars.at(L"x"), VNVar(tstring(L"two"), VNVarRange::GLOBAL));
    EXPECT_EQ(vars.at(L"x").created_at,
              std::wstring(NHelper::kInvalidUtf8Text.begin(), NHelper::kInvalidUtf8Text.end()));
    // The report spells the bad byte out as four characters, a backslash and xFF, hence the
    // doubled backslash here.
    EXPECT_NE(capture.ErrorChannel().find("failed to convert: b\\xFF"), std::string::npos);
}

// ---- the global variables

TEST(SysVarsGlobal, ANameTheSlotBroughtIsReportedAndKept) {
    test::MainParserLine line(5);
    test::LogCapture capture;
    SysVars v;
    // The slot's value is 1 and the global file's is 9, so the value found after the load tells
    // which one was kept.
    v.userVars.pushCurVal()[L"seen"] = DataVar(1);
    pugi::xml_document global;
    ASSERT_TRUE(global.load_string(R"(<GlobalVars>
        <vnvar name="seen" range="3"><value type="4" literal="9" number="9"/></vnvar>
        <vnvar name="endings" range="3"><value type="4" literal="2" number="2"/></vnvar></GlobalVars>)"));
    // A name already present does not fail the load: it is reported, the slot's 1 stays, and
    // reading goes on to "endings".
    EXPECT_TRUE(v.LoadGlobalVars(global));
    const auto& vars = v.userVars.getCurVal(true);
    EXPECT_EQ(vars.at(L"seen"), DataVar(1));
    EXPECT_EQ(vars.at(L"endings").GetNumber(), 2);
    EXPECT_NE(capture.ErrorChannel().find("attempting to load global var: 'seen' that is already loaded"),
              std::string::npos);
}

TEST(SysVarsGlobal, AVariableWithoutValueStopsTheLoad) {
    test::MainParserLine line(5);
    test::LogCapture capture;
    SysVars v;
    pugi::xml_document global;
    // "a" is complete, "b" has no value and "c" stands behind it, which shows what happens before
    // and after the stop.
    ASSERT_TRUE(global.load_string(R"(<GlobalVars><vnvar name="a" range="3"><value type="4" literal="1" number="1"/>
        </vnvar><vnvar name="b" range="3"/><vnvar name="c" range="3"/></GlobalVars>)"));
    EXPECT_FALSE(v.LoadGlobalVars(global));
    EXPECT_TRUE(capture.ReportedCheck(L"var.value", L"LoadGlobalVars"));
    const auto& vars = v.userVars.getCurVal(true);
    // A failed load is not undone: the caller gets false together with a record that already holds
    // the variables read up to that point.
    EXPECT_TRUE(vars.contains(L"a")) << "what was read before stays";
    EXPECT_FALSE(vars.contains(L"c"));
}

}  // namespace
}  // namespace tdl
