/*
 * Runs single tween and object command lines and compares what they leave behind: the result code,
 * the logged messages, the tweens built and the component values. Most lines go through Run with
 * no frame stepped in between, so a tween can be read back just as the line built it, while the
 * object still holds its starting values. Lines in one test share their objects, so later
 * expectations build on earlier lines and their order matters. Lines whose log message must name a
 * script position are run from a story instead.
 */
#include "81.Components/Node/CNode.h"
#include "81.Components/Renderable/CRenderable.h"
#include "TweenCommandTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using R = CommandResult;
using DT = TweenInfo::DurationType;

class TweenGrammarTest : public TweenCommandTest {
protected:
    // Each test starts with fresh empty objects a, b and p. The name zz is never made, so lines
    // can use it for an object that does not exist.
    void SetUp() override {
        TweenCommandTest::SetUp();
        for (const wchar_t* name : {L"a", L"b", L"p"}) Empty(name);
    }
};

// Refused lines answer before any object changes; their messages name the fault.
TEST_F(TweenGrammarTest, BadArgumentsAnswerBeforeAnythingChanges) {
    struct Case {
        const wchar_t* line;
        R result;
        // Messages expected besides the common invalid-tokens one, which the loop adds itself; an
        // empty list therefore does not mean a silent line.
        std::vector<std::wstring> messages;
    } const cases[] = {
        {L"move a 100 x 1000", R::invalid_tokens, {}},
        {L"movexyz a 1 2 z", R::invalid_tokens, {}},
        {L"rotate a right", R::invalid_tokens, {}},
        {L"zoom a 150", R::invalid_tokens, {}},
        {L"zoomx a big", R::invalid_tokens, {}},
        {L"localmovex a farups", R::invalid_tokens, {}},
        {L"speedx a fast", R::invalid_tokens, {}},
        {L"jumpy a up 10", R::invalid_tokens, {}},
        {L"origin a 0.5 y", R::invalid_tokens, {}},
        {L"alpha a soft 100", R::invalid_tokens, {}},
        {L"rgb a #GG0000", R::invalid_tokens, {}},
        {L"hsl a 1 2 x", R::invalid_tokens, {}},
        {L"blendMode a, b", R::invalid_tokens, {}},
        {L"delayedDestroy a 5ups", R::invalid_tokens, {}},
        {L"loop once move a 1 1", R::invalid_tokens, {}},
        {L"autoOnCamera true",
         R::script_only,
         {L"Command: autoOnCamera only works when executed within a script. will fail ex. through key triggers"}},
        {L"tweenListAdd a soon movex a 1", R::invalid_tokens, {}},
        {L"tweenListAdd a -1 movex a 1", R::failed, {L"cannot add duration < 0 to tween stack."}},
        {L"tweenListAdd zz 10 movex a 1", R::failed, {L"obj: 'zz' does not exist"}},
        {L"nameChange zz c", R::failed, {L"obj with name: zz does not exist"}},
        {L"nameChange a 12", R::failed, {L"name:12 is not a valid object name"}},
        {L"nameChange a b", R::failed, {L"obj with name: b already exists"}},
        {L"parentChild zz a", R::failed, {L"parent: 'zz' not found!"}},
        {L"parentChild p nothing", R::failed, {L"0 children found!"}},
        {L"imageDefaultQuality high", R::invalid_tokens, {}},
        {L"imageQuality a high", R::invalid_tokens, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.result);
        std::vector<std::wstring> messages = c.messages;
        // The common message is built from the line: for "move a 100 x 1000" the first space is at
        // 4, giving "Command: move error. invalid tokens: move a 100 x 1000".
        if (c.result == R::invalid_tokens) {
            const std::wstring line = c.line;
            messages.push_back(L"Command: " + line.substr(0, line.find(L' ')) + L" error. invalid tokens: " + line);
        }
        EXPECT_EQ(Messages(), messages);
        EXPECT_FALSE(Ctrl(*getObjWithName(L"a")).HasTweens());
        // Catches a half-applied line: "origin a 0.5 y" has a readable first value, which must not
        // be set when the second is refused.
        EXPECT_EQ(Transform(*getObjWithName(L"a")).GetOrigin(), CoreMath::Vector3<float>{});
    }
}

// What each line puts into its tweens: values, durations, methods and extra data.
TEST_F(TweenGrammarTest, TweensBuiltByTheLines) {
    // Gives b a position that is not zero, so the relative move2 below can be told from an
    // absolute one: 10 + 10 is 20 on x. Its y offset of 0 makes no MoveY tween at all.
    Transform(*getObjWithName(L"b")).SetXY({10, 20});
    ASSERT_EQ(Run(L"move a 100 200 1000 a3"), R::success);
    EXPECT_EQ(TweenOf(L"a", TweenType::MoveY).destVals, std::vector<float>{200});
    EXPECT_EQ(TweenOf(L"a", TweenType::MoveX).method, TweenMethod::OutQuad);
    EXPECT_EQ(TweenOf(L"a", TweenType::MoveX)._duration_ms, 1000);
    Run(L"move2 b 10 0 500");
    EXPECT_EQ(TweenOf(L"b", TweenType::MoveX).destVals, std::vector<float>{20});
    EXPECT_FALSE(Ctrl(*getObjWithName(L"b")).GetTweenOfType(TweenType::MoveY));

    // The method where the duration belongs: no duration, and the last token is no method.
    Run(L"move a 100 200 a3 1000");
    // The values land at once, and the MoveX and MoveY tweens left from the first line are gone as
    // well.
    EXPECT_EQ(Transform(*getObjWithName(L"a")).GetXY(), (CoreMath::Vector2<float>{100, 200}));
    EXPECT_FALSE(Ctrl(*getObjWithName(L"a")).HasTweens());

    // Units per second over the diagonal of all axes; no speed or no way lands at once.
    Transform(*getObjWithName(L"a")).SetXY({0, 0});
    // The way from (0, 0) to (300, 400) is 500 units, so 100 units per second take 5000 ms. Both
    // axes get that same time and arrive together.
    Run(L"move a 300 400 100ups");
    EXPECT_EQ(TweenOf(L"a", TweenType::MoveX)._duration_ms, 5000);
    EXPECT_EQ(TweenOf(L"a", TweenType::MoveY)._duration_ms, 5000);
    // No frame has run since move2, so b still stands at x 10: the way is 300 units, which takes
    // 3000 ms.
    Run(L"movex b 310 100ups");
    EXPECT_EQ(TweenOf(L"b", TweenType::MoveX)._duration_ms, 3000);
    Run(L"movex b 50 0ups");
    EXPECT_EQ(Transform(*getObjWithName(L"b")).GetXY().x, 50);
    EXPECT_FALSE(Ctrl(*getObjWithName(L"b")).GetTweenOfType(TweenType::MoveX));

    // A speed without a destination gives a tween with no end.
    Run(L"localmovex p 50ups");
    EXPECT_EQ(TweenOf(L"p", TweenType::LocalMoveX).duration.type, DT::no_end);
    Run(L"zoom p 150% 50%");
    EXPECT_EQ(Transform(*getObjWithName(L"p")).GetScale(), (CoreMath::Vector3<float>{150, 50, 100}));

    // Without a duration the speed tween keeps a time of 0 and the type without end, and skipping
    // does not touch it.
    Run(L"speedx p 100");
    const TweenInfo speed = TweenOf(L"p", TweenType::SpeedX);
    EXPECT_EQ(speed.duration.type, DT::total_time_ms_no_end);
    EXPECT_EQ(speed.duration.time, 0);
    EXPECT_EQ(speed.skip_condition, TweenSkipCondition::skip_none);
    EXPECT_EQ(speed.extra_data, std::vector<float>{0});
    Run(L"speedy p 100 stopOnCollisionX");
    EXPECT_EQ(TweenOf(L"p", TweenType::SpeedY).extra_data, std::vector<float>{3});
    // Several collision words end up in one number, here the middle of three values; a speed tween
    // holds that number as its only value.
    Run(L"accelerationy p 9.8 1000 a1 stopOnCollisionY+ stopOnCollisionAll");
    EXPECT_EQ(TweenOf(L"p", TweenType::AccelerationY).extra_data, (std::vector<float>{0, 63, 0}));

    Run(L"jumpy a -500 1000 + none");
    EXPECT_EQ(TweenOf(L"a", TweenType::Jump).extra_data, (std::vector<float>{-500, 1, 0}));
    // An unknown direction word is logged but does not refuse the line: the jump is still made,
    // with 0 in the second place.
    Run(L"jumpy b -500 1000 up");
    EXPECT_EQ(TweenOf(L"b", TweenType::Jump).extra_data, (std::vector<float>{-500, 0, 0}));
    EXPECT_THAT(Messages(), Contains(L"invalid input: 'up'"));

    // Back and forth counts each way as a pass, so three rounds of two make 6. The stored command
    // is the line without its loop prefix.
    Run(L"loop 2 x3 movey p 100 1000");
    EXPECT_EQ(TweenOf(L"p", TweenType::MoveY).tween_play_type, TweenPlayType::back_and_forth);
    EXPECT_EQ(TweenOf(L"p", TweenType::MoveY).tween_reps_dest, 6);
    EXPECT_EQ(TweenOf(L"p", TweenType::MoveY).tween_loop_cmd, L"movey p 100 1000");
    // The loop prefix holds for its own line only; a later tween on the same object plays once.
    Run(L"rotate p 90 1000");
    EXPECT_EQ(TweenOf(L"p", TweenType::RotateZ).tween_play_type, TweenPlayType::once);
    Run(L"move p 1 1 1000 skipNone");
    EXPECT_EQ(TweenOf(L"p", TweenType::MoveX).skip_condition, TweenSkipCondition::skip_none);
    // A one-frame tween ends at its first step.
    Run(L"movex p 5 1000 oneFrameOnly");
    EXPECT_FALSE(Ctrl(*getObjWithName(L"p")).GetTweenOfType(TweenType::MoveX));
}

// A time written with a unit, or too long to be a number, is no duration: the tween takes
// none, as an unreadable duration always has, and the log names the time and the line.
// Words that may stand where the duration does are no time.
TEST_F(TweenGrammarTest, ATimeThatIsNoNumberIsLoggedWithItsLine) {
    // Lines that must log nothing about time, among them a plain 1000 standing where the method
    // belongs.
    for (const wchar_t* line : {L"move a 100 200 a3 1000", L"speedy p 100 stopOnCollisionX", L"alpha a 100",
                                L"movex a 5 oneFrameOnly", L"rotate b 90 500"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(line), R::success);
        EXPECT_THAT(Messages(), Not(Contains(testing::HasSubstr(L"tween time"))));
    }
    struct Case {
        const char* line;
        const wchar_t* time;
    } const cases[] = {
        {"move e 300 100 2s", L"2s"},    {"movexyz e 1 2 3 1.5s", L"1.5s"},
        {"rotate e 90 300ms", L"300ms"}, {"zoom e 150% 1s", L"1s"},
        {"alpha e 100 2s", L"2s"},       {"rgb e #FF0000 1s", L"1s"},
        {"fadein e 1s", L"1s"},          {"move e 300 100 123456789", L"123456789"},
        {"move e 300 100 -2s", L"-2s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        runner.reset();
        Story(std::string("empty e 0 0 0\nwait 1\n") + c.line + "\n");
        runner->StepFrames(3);
        const std::wstring time = c.time;
        EXPECT_THAT(Messages(), Contains(L"tween time: '" + time +
                                         L"' is not a number of milliseconds ('/scripts/main.txt' line 3): the "
                                         L"tween takes no time"));
        EXPECT_FALSE(Ctrl(*getObjWithName(L"e")).HasTweens());
    }
}

TEST_F(TweenGrammarTest, ColourLines) {
    Colour(*getObjWithName(L"a")).SetColour({255, 255, 255, 200});
    Run(L"alpha a 127.9 500");
    // The fraction is cut off, not rounded: 127.9 becomes 127.
    EXPECT_EQ(TweenOf(L"a", TweenType::Colour).destVals[3], 127);
    Run(L"alpha2 b -28 500");
    // Object b starts at full alpha, so the target is 255 - 28 = 227.
    EXPECT_EQ(TweenOf(L"b", TweenType::Colour).destVals[3], 227);
    // An addition that passes the top stops there.
    Run(L"alpha2 a 100");
    // The addition starts from the current alpha, 200, not from the target 127 of the tween begun
    // above: 200 + 100 is held at 255, while 127 + 100 would give 227.
    EXPECT_EQ(Colour(*getObjWithName(L"a")).GetColour().a, 255);

    Run(L"rgb p #FF0000 1000");
    const TweenInfo red = TweenOf(L"p", TweenType::Colour);
    EXPECT_EQ(red.destVals[0], 255);
    EXPECT_EQ(red.destVals[1], 0);
    // A colour tween carries all four channels; this marker in the fourth keeps rgb from changing
    // the alpha.
    EXPECT_EQ(red.destVals[3], TweenHelper::kLeaveAlone);
    EXPECT_EQ(red._duration_ms, 1000);
    Run(L"hsl b 120 50 50");
    EXPECT_EQ(Colour(*getObjWithName(L"b")).GetColour().a, 255);
    // Hue 120 at 50 % saturation and lightness gives a green of 0.75, and 0.75 * 255 is 191.25;
    // the tolerance covers rounding.
    EXPECT_NEAR(Colour(*getObjWithName(L"b")).GetColour().g, 191, 1);

    // Run in order on one object, so each mode has to replace the one before. Two factors without
    // an equation get 32774, the value that Add gives in the second line. One unknown word falls
    // back to BlendAlpha, while two unknown words count as factors of 0.
    struct Blend {
        const wchar_t* line;
        BlendMode mode;
    } const blends[] = {
        {L"blendMode a SrcAlpha One", BlendMode(770, 1, 32774)},
        {L"blendMode a One Zero Subtract One One Add", BlendMode(1, 0, 32778, 1, 1, 32774)},
        {L"blendMode a Foo", BlendAlpha},
        {L"blendMode a Foo Bar", BlendMode(0, 0, 32774)},
        {L"blendMode a BlendAdd", BlendAdd},
    };
    // The blend mode is kept in CRenderable, so the object is given one before the lines run.
    getObjWithName(L"a")->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CRenderable>();
    for (const Blend& b : blends) {
        SCOPED_TRACE(b.line);
        EXPECT_EQ(Run(b.line), R::success);
        EXPECT_EQ(getObjWithName(L"a")->GetAbstractState().GetComponent<CRenderable>().blendMode, b.mode);
    }
}

TEST_F(TweenGrammarTest, ObjectLines) {
    Run(L"inverse a up.down");
    Run(L"inverse a sideways");
    EXPECT_EQ(Transform(*getObjWithName(L"a")).GetRotation(), (CoreMath::Vector3<float>{180, 0, 0}));
    // Each word flips its own axis: left.right turns y to 180, and the second up.down brings x
    // from 180 back to 0 without touching y.
    Run(L"inverse a left.right");
    Run(L"inverse a up.down");
    EXPECT_EQ(Transform(*getObjWithName(L"a")).GetRotation(), (CoreMath::Vector3<float>{0, 180, 0}));
    Run(L"origin a 0.5 0.25");
    EXPECT_EQ(Transform(*getObjWithName(L"a")).GetOrigin(), (CoreMath::Vector3<float>{0.5f, 0.25f, 0}));
    EXPECT_EQ(Run(L"directionTrack a whatever"), R::success);
    EXPECT_EQ(Run(L"defaultTweenSkipCondition skipNone"), R::success);

    EXPECT_EQ(Run(L"parentChild p a, b"), R::success);
    EXPECT_THAT(getObjWithName(L"p")->GetAbstractState().GetComponent<CNode>().GetChildren(),
                ElementsAre(getObjWithName(L"a"), getObjWithName(L"b")));
    // A parent cannot go below its own child.
    EXPECT_EQ(Run(L"parentChild a p"), R::failed);

    EXPECT_EQ(Run(L"nameChange b c"), R::success);
    EXPECT_FALSE(getObjWithName(L"b"));
    EXPECT_TRUE(getObjWithName(L"c"));

    // The rest of the line after the name is stored as it stands, its last word included, and is
    // not run yet.
    EXPECT_EQ(Run(L"onDestroy c movex a 1 allScreenSpaces"), R::success);
    EXPECT_EQ(getObjWithName(L"c")->GetAbstractState().GetComponent<CNode>()._on_destroy, L"movex a 1 allScreenSpaces");

    // The queued move waits in the stack and is no running tween yet. The next move adds running
    // ones, so tweenEnd has both kinds to clear.
    EXPECT_EQ(Run(L"tweenListAdd a 500 move a 0 0 100"), R::success);
    EXPECT_EQ(Ctrl(*getObjWithName(L"a")).GetTweenStack().size(), 1u);
    Run(L"move a 9 9 1000");
    EXPECT_EQ(Run(L"tweenEnd a"), R::success);
    EXPECT_FALSE(Ctrl(*getObjWithName(L"a")).HasTweens());
    EXPECT_TRUE(Ctrl(*getObjWithName(L"a")).GetTweenStack().empty());

    EXPECT_EQ(Run(L"autoOnCamera true"), R::script_only);
    EXPECT_EQ(Run(L"imageDefaultQuality 0"), R::success);
    EXPECT_EQ(Sys().imageDefaultQuality.getCurVal(true), ImageQuality::nearest);
    // A value of -1 leaves the quality set just above in place.
    Run(L"imageDefaultQuality -1");
    EXPECT_EQ(Sys().imageDefaultQuality.getCurVal(true), ImageQuality::nearest);
}

}  // namespace
}  // namespace tdl::test
