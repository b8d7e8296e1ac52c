/*
 * Checks the query functions that script expressions call to ask about objects, textures and
 * names. SetUp builds a small scene, and Eval turns each call into one string, the dumped value
 * followed by the first error if there is one, so a single comparison covers both. The large table
 * only reads that scene, while the later tests first add a text box, a state loop or a move and
 * then ask again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "80.Obj/System/StateLoop/NStateLoop.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/VarParserMgr/Modules/BuiltinFixture.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::Contains;

// The object queries on a scene of two images side by side (4 x 2 pixels each, placed by
// their top left corner), an empty object, a user
// variable v and an object whose sound player holds no sound.
class ObjectQueriesTest : public ImageCommandTest {
protected:
    // The base set-up comes first because it provides the runner and the image files that the
    // lines below use.
    void SetUp() override {
        ImageCommandTest::SetUp();
        Run("cg hero a.png 10 20 3\ncg hero2 a.png 30 20 3\nempty grp 0 0 0\n");
        // Shares the namespace of expressions but is no object, so queries given "v" must not find
        // a position or a state.
        runner->SetVar(L"v", VNVar(1.f, VNVarRange::DATA));
        // This object has neither a transform nor a tween control, which lets the table tell a
        // missing component from a missing object.
        auto mute = std::make_shared<ProbeObj>(L"mute");
        mute->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CSoundPlayer>();
        ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(mute));
        runner->Log();
    }

    // Evaluates through the shared parser and must read the errors after the call. Only the first
    // error is appended, behind a bar, so an expected answer without a bar also states that no
    // error was raised.
    static std::wstring Eval(const std::wstring& call) {
        Calc::VarParser& parser = *CVarParserMgr::GetInstance().GetVarParser();
        std::wstring answer = Dump(*parser.Evaluate(call, false));
        if (!parser.Errors().empty()) answer += L" | " + parser.Errors().front();
        return answer;
    }
};

TEST_F(ObjectQueriesTest, QueriesAnswerFromTheObjectsStates) {
    // Answers an argument of the right kind whose object is absent or lacks the component asked
    // for; kInvalid answers a wrong number or kind of arguments.
    const std::wstring kMissing = L"invalid | object does not exist, or does not have needed property";
    const std::wstring kInvalid = L"invalid | invalid input";
    struct Case {
        const char* name;
        std::wstring call;
        std::wstring answer;
    };
    // The dump marks floats with f, so "0" for no move and "0f" for no speed differ in type. hero
    // has its corner at 10, 20 and measures 4 x 2, so its centre is 10 + 2 = 12 and 20 + 1 = 21;
    // hero2 gives 30 + 2 = 32. The third coordinate is r, 3, or z, 3 * 100 = 300. Patterns must
    // match a whole name, so "her" finds nothing. From grp at 0, 0 the centre of hero is nearer
    // than that of hero2, and measured from itself hero wins at distance 0.
    const Case cases[] = {
        {"exists only as a whole name", L"tdExistsObj(\"her\")", L"false"},
        {"exists by pattern", L"tdExistsObj(\"hero.*\")", L"true"},
        {"exists of an empty pattern", L"tdExistsObj(\"\")", L"false"},
        {"names in search order", L"tdGetNames(\"hero.*\")", L"[\"hero\", \"hero2\"]"},
        {"no names", L"tdGetNames(\"nobody\")", L"[]"},
        {"position point", L"tdPositionCenter(\"hero\")", L"[12f, 21f, 3f]"},
        {"position point in z", L"tdPositionCenterXYZ(\"hero\")", L"[12f, 21f, 300f]"},
        {"x", L"tdPositionCenterX(\"hero2\")", L"32f"},
        {"r", L"tdPositionCenterR(\"hero\")", L"3f"},
        {"z is r times 100", L"tdPositionCenterZ(\"hero\")", L"300f"},
        {"an empty object has a position", L"tdPositionCenterY(\"grp\")", L"0f"},
        {"an unknown name", L"tdPositionCenter(\"nobody\")", kMissing},
        {"a user variable's name", L"tdPositionCenter(\"v\")", kMissing},
        {"a number for a name", L"tdPositionCenter(5)", kInvalid},
        {"two names", L"tdPositionCenterX(\"hero\", \"hero2\")", kInvalid},
        {"rotation", L"tdRotationZ(\"hero\")", L"0f"},
        {"no move in x", L"tdPositionDeltaX(\"hero\")", L"0"},
        {"no speed in y", L"tdSpeedY(\"hero\")", L"0f"},
        {"tweens of an object without a tween control", L"tdSpeedX(\"mute\")", kMissing},
        {"no tile configuration", L"tdTileX(\"hero\")", kMissing},
        {"a vector is not moved", L"tdObjTransformVector(\"hero\", 1, 2, 3)", L"[1f, 2f, 3f]"},
        {"nor turned by no extra rotation", L"tdObjTransformVector_ExtraRotation(\"hero\", 0, 0, 0, 1, 2, 3)",
         L"[1f, 2f, 3f]"},
        {"the origin point is the centre", L"tdObjTransformPoint(\"hero\", 0, 0, 0)", L"[12f, 21f, 300f]"},
        {"a point of two numbers", L"tdObjTransformPoint(\"hero\", 0, 0)", kInvalid},
        {"a point with a word", L"tdObjTransformPoint(\"hero\", 0, \"a\", 0)", kInvalid},
        {"texture width", L"tdTextureW(\"a.png\")", L"4"},
        {"texture height", L"tdTextureH(\"a.png\")", L"2"},
        {"a missing texture", L"tdTextureW(\"gone.png\")", L"invalid | texture does not exist: '/images/gone.png'"},
        {"text of an image", L"tdText(\"hero\")", kMissing},
        {"text bounds of nothing", L"tdTextBoundsW(\"nobody\")", kMissing},
        {"media offset of an image", L"tdMediaOffset(\"hero\")", kMissing},
        {"media offset of a player without sound", L"tdMediaOffset(\"mute\")", kMissing},
        {"animation playing", L"tdAnimationIsPlaying(\"hero\")", L"true"},
        {"animation of an empty object", L"tdAnimationIsPlaying(\"grp\")", kMissing},
        {"no state loop child", L"tdHasState(\"hero\")", L"false"},
        {"state without a state loop", L"tdState(\"hero\")",
         L"invalid | obj: '\"hero\"' does not have a stateLoop child"},
        {"state of a user variable", L"tdState(\"v\")", L"invalid | obj: '\"v\"' does not have a stateLoop child"},
        {"state of nothing", L"tdState(\"nobody\")", kMissing},
        {"closest includes the reference", L"tdGetClosestObjWithName(\"hero\", \"hero.*\")", L"[\"hero\"]"},
        {"closest of another", L"tdGetClosestObjWithName(\"grp\", \"hero.*\")", L"[\"hero\"]"},
        {"closest of no match", L"tdGetClosestObjWithName(\"hero\", \"nobody\")", L"[]"},
        {"closest to nothing", L"tdGetClosestObjWithName(\"nobody\", \"hero\")",
         L"invalid | obj: '\"nobody\"' does not exist"},
        {"closest to no transform", L"tdGetClosestObjWithName(\"mute\", \"hero\")",
         L"invalid | obj: '\"mute\"' does not have transform"},
        {"closest with a number", L"tdGetClosestObjWithName(\"hero\", 1)", kInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Eval(c.call), c.answer);
    }
}

// A text box answers its text without line feeds and its text bounds; an object with a
// state-loop child answers that loop's state.
TEST_F(ObjectQueriesTest, TextBoxesAndStateLoopsAnswerTheirReads) {
    auto box = std::make_shared<NTextbox>(NType::textbox, L"box", 200, 100);
    sTextbox& text = box->GetState(NStateGetMethod::PUSH);
    // The trailing space shows that only the line feed is dropped: the answer is "abcd " and not
    // "abcd".
    text.text = L"ab\ncd ";
    // The last two numbers are the width and height themselves. The queries answer 40 and 30, not
    // the box's 200 and 100, nor 40 - 5 = 35 as for a right edge.
    text.text_bounds = {5.f, 5.f, 40.f, 30.f};
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(box));
    EXPECT_EQ(Eval(L"tdText(\"box\")"), L"\"abcd \"");
    EXPECT_EQ(Eval(L"tdTextBoundsW(\"box\")"), L"40f");
    EXPECT_EQ(Eval(L"tdTextBoundsH(\"box\")"), L"30f");

    auto hero = getObjWithName(L"hero");
    ASSERT_TRUE(hero);
    // The loop is attached as a child of hero, and the queries name the parent, not hero_loop.
    // Before this, hero answers false to tdHasState, as the table shows.
    ASSERT_TRUE(hero->GetAbstractState(NStateGetMethod::PUSH)
                    .GetComponent<CNode>()
                    .AddChild(NStateLoop::Create(L"hero_loop", L"hero", L"loop.txt", L"st_", L"walk")));
    EXPECT_EQ(Eval(L"tdHasState(\"hero\")"), L"true");
    EXPECT_EQ(Eval(L"tdState(\"hero\")"), L"\"walk\"");
}

TEST_F(ObjectQueriesTest, AMoveAnswersItsDestinationCutToAWholeNumber) {
    // The long duration keeps the move running while it is queried; the answer is the whole
    // distance to go, not the part covered so far.
    ASSERT_EQ(Execute(&CommandTable::movex, L"movex hero 12.7 100000"), CommandResult::success);
    // Cut, not rounded: 12.7 gives 12 where rounding would give 13. No y move exists, so the next
    // query falls back to the integer 0.
    EXPECT_EQ(Eval(L"tdPositionDeltaX(\"hero\")"), L"12f");
    EXPECT_EQ(Eval(L"tdPositionDeltaY(\"hero\")"), L"0");
}

TEST_F(ObjectQueriesTest, ABadPatternIsLoggedAndMatchesNothing) {
    // The unclosed bracket is no valid regular expression. The failure goes to the log alone: the
    // calls answer as for no match, with no error from the parser.
    EXPECT_EQ(Eval(L"tdExistsObj(\"(\")"), L"false");
    EXPECT_EQ(Eval(L"tdGetNames(\"(\")"), L"[]");
    EXPECT_THAT(runner->Log(), Contains(L"[getObjsWithNameRegex] regex error: ("));
}

TEST_F(ObjectQueriesTest, RandomNamesCountOnAndSkipTakenNames) {
    // The number advances with each call, even though no object named btn0 is made in between, so
    // two names asked for in a row differ.
    EXPECT_EQ(Eval(L"tdRandomName(\"btn\")"), L"\"btn0\"");
    EXPECT_EQ(Eval(L"tdRandomName(\"btn\")"), L"\"btn1\"");
}

}  // namespace
}  // namespace tdl::test
