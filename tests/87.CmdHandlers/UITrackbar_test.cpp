#include "80.Obj/Sprite/Basic/NSprite.h"
#include "80.Obj/UI/Trackbar/NTrackbar.h"
#include "UICommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;

// Trackbars on the user variable v with a ball of 16 x 8 pixels ("up", "over", "down").
class TrackbarTest : public UICommandTest {
protected:
    void SetUp() override {
        UICommandTest::SetUp();
        ASSERT_EQ(Run(L"touchableRes up.png over.png down.png"), R::success);
        ASSERT_EQ(Run(L"datavar v = 0"), R::success);
        Messages();
    }
    // Null when the object is missing or is no trackbar; RefusedTrackbars relies on that.
    static NTrackbar* Find(const wchar_t* name) { return dynamic_cast<NTrackbar*>(getObjWithName(name).get()); }
    static float BallX(NTrackbar& bar) { return bar.Ball()->GetAbstractState().GetComponent<CTransform>().GetXY().x; }
    // v must exist, since at() does not create a missing entry.
    static double V() { return Sys().userVars.getCurVal(true).at(L"v").GetNumber(); }
};

// The pointer along the track gives the value linearly from the start's value to the end's,
// whichever is larger; an empty track or range gives the start's value, never a number
// that is none.
TEST_F(TrackbarTest, ThePointerAlongTheTrackWritesTheValue) {
    struct Case {
        const char* name;
        const wchar_t* line;
        float pointerX;
        double value;
    };
    // Inside: the pointer at 150 is 50 of 200 along a track that starts at 100, a quarter, so the
    // range 0 to 10 gives 2.5. Pointers before or past the track count as its nearer end.
    const Case cases[] = {
        {"Inside", L"trackbar t 100 10 0 horizontal 200 v 0 10", 150.f, 2.5},
        {"BeforeTheStart", L"trackbar t 100 10 0 horizontal 200 v 0 10", 50.f, 0.0},
        {"PastTheEnd", L"trackbar t 100 10 0 horizontal 200 v 0 10", 400.f, 10.0},
        {"FallingRangeAtStart", L"trackbar t 100 10 0 horizontal 200 v 10 0", 100.f, 10.0},
        {"FallingRangeAtEnd", L"trackbar t 100 10 0 horizontal 200 v 10 0", 300.f, 0.0},
        {"AroundZeroMiddle", L"trackbar t 100 10 0 horizontal 200 v -10 10", 200.f, 0.0},
        {"AroundZeroStart", L"trackbar t 100 10 0 horizontal 200 v -10 10", 100.f, -10.0},
        {"ZeroLength", L"trackbar t 100 10 0 horizontal 0 v 3 8", 150.f, 3.0},
        {"ZeroLengthFalling", L"trackbar t 100 10 0 horizontal 0 v 8 3", 150.f, 8.0},
        {"EqualRange", L"trackbar t 100 10 0 horizontal 200 v 5 5", 150.f, 5.0},
        {"VerticalTakesY", L"trackbar t 10 100 0 vertical 200 v 0 10", 0.f, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(L"datavar v = 0"), R::success);
        ASSERT_EQ(Run(c.line), R::success);
        // y is 150 in every case. Only the vertical track uses it: from 100 over a length of 200
        // that is a quarter again, 2.5, while its pointerX of 0 has no effect.
        PlacePointer(c.pointerX, 150.f);
        Find(L"t")->setTrackballVal();
        EXPECT_EQ(V(), c.value);
        ASSERT_TRUE(Find(L"t")->UpdateTrackballVal());
        // An equal range or a track without length invites a division of zero by zero on the way
        // back from variable to ball, and the result would be no number.
        EXPECT_FALSE(std::isnan(BallX(*Find(L"t"))));
    }
}

// The ball stands at the variable's place along the track, less half the ball's width.
TEST_F(TrackbarTest, TheVariablePlacesTheBall) {
    struct Case {
        const char* name;
        const wchar_t* line;
        int value;
        float ballX;
    };
    // ballX counts from the start of the track, not from the edge of the game. Middle: 5 of 10
    // over 200 pixels is 100, less 8 for half the ball, gives 92. Values outside the range stop at
    // the ends, so -4 gives 0 - 8 = -8 and 40 gives 200 - 8 = 192.
    const Case cases[] = {
        {"Middle", L"trackbar t 100 10 0 horizontal 200 v 0 10", 5, 92.f},
        {"FallingRangeStart", L"trackbar t 100 10 0 horizontal 200 v 10 0", 10, -8.f},
        {"BelowTheRange", L"trackbar t 100 10 0 horizontal 200 v 0 10", -4, -8.f},
        {"AboveTheRange", L"trackbar t 100 10 0 horizontal 200 v 0 10", 40, 192.f},
        {"EqualRange", L"trackbar t 100 10 0 horizontal 200 v 5 5", 5, -8.f},
        {"ZeroLength", L"trackbar t 100 10 0 horizontal 0 v 0 10", 5, -8.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the trackbar is made: no frame or update follows, so making it must already
        // place the ball.
        ASSERT_EQ(Run(L"datavar v = " + std::to_wstring(c.value)), R::success);
        ASSERT_EQ(Run(c.line), R::success);
        EXPECT_EQ(BallX(*Find(L"t")), c.ballX);
    }
}

TEST_F(TrackbarTest, AnIntegerVariableTakesTheFractionOfADrag) {
    ASSERT_EQ(Run(L"trackbar t 100 10 0 horizontal 200 v 0 10"), R::success);
    // 10 of 200 pixels over a range of 10 is 0.5, which must not be rounded to a whole number
    // although v was set as 0. The y of 0 lies off the track's row and does not matter to a
    // horizontal one.
    PlacePointer(110.f, 0.f);
    Find(L"t")->setTrackballVal();
    EXPECT_EQ(V(), 0.5);
}

// The ball is dragged with the host's pointer; the drag goes on off the ball while the
// button is held and ends with the release, which runs the trackbar's command.
TEST_F(TrackbarTest, DraggingTheBallWritesTheVariableUntilTheRelease) {
    // 40 pixels for the values 0 to 40 make one pixel one unit, so the pointer at x = 30 stands
    // for 30 - 10 = 20.
    ASSERT_EQ(Run(L"trackbar t 10 20 0 horizontal 40 v 0 40 note released"), R::success);
    Frame();
    Pointer(10, 21);
    Frame();
    // false means not released, so this is the press; the true further down is the release.
    LeftButton(false);
    Frame();
    EXPECT_EQ(V(), 0.0);
    Pointer(30, 40);
    Frame();
    EXPECT_EQ(V(), 20.0) << "held off the ball";
    LeftButton(true);
    Frame(2);
    EXPECT_THAT(notes, testing::ElementsAre(L"released"));
    // Were the drag still going, this pointer would write 30; v staying at 20 shows that the
    // release ended it.
    Pointer(40, 21);
    Frame();
    EXPECT_EQ(V(), 20.0);
}

TEST_F(TrackbarTest, RefusedTrackbars) {
    // A variable that exists but holds text, so that its refusal differs from that of nov, which
    // does not exist.
    ASSERT_EQ(Run(L"datavar word = \"x\""), R::success);
    ASSERT_EQ(Run(L"cg pic up.png 0 0 0"), R::success);
    Messages();
    ExpectLines({
        {"NoVariable",
         L"trackbar t 1 2 3 horizontal 40 nov 0 10",
         R::failed,
         {L"(ExecuteTrackbar) var:'nov' doesn't exist!"}},
        {"NoNumber",
         L"trackbar t 1 2 3 horizontal 40 word 0 10",
         R::failed,
         {L"(ExecuteTrackbar) var:'word' is not a number!"}},
        {"LengthNoNumber", L"trackbar t 1 2 3 horizontal x v 0 10", R::invalid_tokens, {}},
        {"NameOfAnImage", L"trackbar pic 1 2 3 horizontal 40 v 0 10", R::failed, {}},
        {"ImageGone", L"trackbar t gone.png 1 2 3 horizontal 40 v 0 10", R::failed, {}},
    });
    // Every refused line for t must leave no trackbar behind.
    EXPECT_FALSE(Find(L"t"));
}

TEST_F(TrackbarTest, ImagesOptionsAndCommandFromTheLine) {
    // The three images are the fixture's defaults in another order, with none in its old place, so
    // a trackbar that ignored its line and took the defaults would fail here.
    ASSERT_EQ(Run(L"trackbar0 t over.png down.png up.png 10 20 3 horizontal 40 v 0 10 ignoreTrans note a"), R::success);
    NTrackbar& bar = *Find(L"t");
    EXPECT_EQ(bar.GetState().resources.image_untouched, L"over.png");
    EXPECT_EQ(bar.GetState().resources.image_clicked, L"up.png");
    EXPECT_TRUE(bar.GetState().ignore_transparent_pixels);
    // Holds start and end, not start and length: 10 and 10 + 40.
    EXPECT_EQ(bar.GetState().position_range, (CoreMath::Vector2<int>{10, 50}));
    EXPECT_EQ(bar.GetState().GetComponent<CClickable>().on_clicked_up_tdl_command, L"note a");
    EXPECT_EQ(bar.GetState().GetComponent<CColour>().GetColour().a, 0.f);
}

TEST_F(TrackbarTest, SaveAndLoad) {
    ASSERT_EQ(Run(L"datavar v = 5"), R::success);
    ASSERT_EQ(Run(L"trackbar t 100 10 0 horizontal 200 v 0 10 ignoreTrans"), R::success);
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("children");
    ASSERT_TRUE(Find(L"t")->SaveObjToDataDFS(parent));
    // A pugixml node is a handle into doc, so the removals below change the saved data itself, and
    // each later load sees all the removals made before it.
    const pugi::xml_node element = parent.child("obj");

    auto loaded = NTrackbar::CreateFromData(element);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetState().position_range, (CoreMath::Vector2<int>{100, 300}));
    EXPECT_EQ(loaded->GetState().trackVarRange, (CoreMath::Vector2<int>{0, 10}));
    EXPECT_TRUE(loaded->GetState().is_horizontal);
    EXPECT_TRUE(loaded->GetState().ignore_transparent_pixels);
    EXPECT_EQ(loaded->GetState().trackVarName, L"v");
    // The same place as in the Middle case above: v is 5, half of the range.
    EXPECT_EQ(BallX(*loaded), 92.f);
    EXPECT_EQ(loaded->Ball()->GetAbstractState().GetComponent<CSpriteAnimationCtrl>().GetAnimName(), L"up.png");

    // Data without the attribute still loads, and the trackbar is then vertical.
    element.child("properties").remove_attribute("is_horizontal");
    loaded = NTrackbar::CreateFromData(element);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->GetState().is_horizontal);

    // Loading needs the variable just as the command does, and refuses with the same message.
    Sys().userVars.pushCurVal().erase(L"v");
    Messages();
    EXPECT_FALSE(NTrackbar::CreateFromData(element));
    EXPECT_THAT(Messages(), Contains(L"(ExecuteTrackbar) var:'v' doesn't exist!"));

    element.child("properties").remove_child("UIBasicRes");
    // Read once and dropped, so that the check below finds only what the next load reports.
    runner->FailedChecks();
    EXPECT_FALSE(NTrackbar::CreateFromData(element));
    EXPECT_THAT(runner->FailedChecks(), Contains(testing::StartsWith("FAILED CHECK: resources \n")));
}

}  // namespace
}  // namespace tdl::test
