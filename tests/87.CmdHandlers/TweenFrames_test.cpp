#include <pugixml.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/System/VarChecker/NVarChecker.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "TweenCommandTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using R = CommandResult;

// Scripts stepped frame by frame; `mk <names...>` makes empty objects.
class TweenFramesTest : public TweenCommandTest {
protected:
    void SetUp() override {}

    void AddCommands(ScriptRunner& run) override {
        run.AddCommand(L"mk", [](const ParseInfo& info) {
            for (std::size_t i = 1; i < info.tokens.size(); ++i) Empty(info.tokens[i]);
            return R::success;
        });
    }

    static float X(const wchar_t* name) { return Transform(*getObjWithName(name)).GetXYZ().x; }
    static float Alpha(const wchar_t* name) { return Colour(*getObjWithName(name)).GetColour().a; }
    static bool Gone(const wchar_t* name) {
        const auto obj = getObjWithName(name);
        return !obj || is_terminated_state(obj->getRunState());
    }
};

TEST_F(TweenFramesTest, ASyncLineHoldsItsParserUntilTheTweenEnds) {
    Story("mk a b\n.move a 100 0 1000\nnote moved\n.movex b 100 1000\nnote gone\n");
    runner->StepFrames(2);
    EXPECT_TRUE(notes.empty());
    runner->StepFrames(63);
    EXPECT_THAT(notes, ElementsAre(L"moved"));
    EXPECT_EQ(X(L"a"), 100);
    // The object dies before its tween ends: the parser goes on.
    runner->StepFrames(5);
    Messages();
    getObjWithName(L"b")->Destroy();
    EXPECT_THAT(Messages(),
                Contains(L"[CTweenCtrl::Release] obj: 'b' releasing paser sync wait state due to destruction."));
    runner->StepFrames(1);
    EXPECT_THAT(notes, ElementsAre(L"moved", L"gone"));
}

TEST_F(TweenFramesTest, AWaitForTweensEndsWithThem) {
    Story("mk a b\nmovex a 50 300\nloop 1 movex b 50 100\nwait tween_finish a, b\nnote done\n");
    runner->StepFrames(10);
    EXPECT_TRUE(notes.empty());
    runner->StepFrames(12);
    EXPECT_THAT(notes, ElementsAre(L"done"));
}

// A tween wait names objects as the tween commands do, by name or by type word, the camera
// too: the line after it runs once what it waits for has arrived, at most a frame later, as
// after a sync line. A wait that names nothing moving goes on at once.
TEST_F(TweenFramesTest, AWaitForTweensWaitsForWhatItNamesTheCameraToo) {
    struct Case {
        const char* name;
        const char* lines;
        const wchar_t* mover;  // the object that moves 100 pixels right in 500 ms
        bool waits;
    };
    const Case cases[] = {
        {"AnObjectByName", "movex a 100 500\nwait tween_finish a\n", L"a", true},
        {"ASyncLine", ".move2 camera 100 0 500\n", NCamera::kName, true},
        {"TheCameraByItsTypeWord", "move2 camera 100 0 500\nwait tween_finish camera\n", NCamera::kName, true},
        {"TheCameraByItsName", "move2 camera 100 0 500\nwait tween_finish vn_sys_camera\n", NCamera::kName, true},
        {"TheCameraInAList", "move2 camera 100 0 500\nwait tween_finish a, camera\n", NCamera::kName, true},
        {"EveryObject", "move2 camera 100 0 500\nwait tween_finish all\n", NCamera::kName, true},
        {"AnotherObject", "move2 camera 100 0 500\nwait tween_finish a\n", NCamera::kName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        Story(std::string("mk a\n") + c.lines + "note after\n");
        int frame = 0;               // frames stepped
        std::optional<int> arrived;  // the frame that brought the mover to its end
        while (notes.empty() && frame < 100) {
            runner->StepFrames(1);
            ++frame;
            if (!arrived && X(c.mover) == 100) arrived = frame;
        }
        ASSERT_THAT(notes, ElementsAre(L"after"));
        if (!c.waits) {
            EXPECT_LT(X(c.mover), 10) << "went on at once";
            continue;
        }
        ASSERT_TRUE(arrived.has_value()) << "the line ran before the move ended";
        EXPECT_LE(frame - *arrived, 1);
    }
}

// A loop of the relative form goes on from where each pass ended; the plain form starts
// each pass again; back and forth ends where it began.
TEST_F(TweenFramesTest, PlayTypesOfLoopedCommands) {
    Story("mk a b c\nloop 1 x2 movex2 a 100 480\nloop 1 x2 movex b 100 480\nloop 2 x1 movex c 100 480\n");
    runner->StepFrames(31);
    EXPECT_EQ(X(L"a"), 100);
    EXPECT_EQ(X(L"b"), 0);
    EXPECT_EQ(X(L"c"), 100);
    // A new pass shows its start first, as a new tween does: 225 ms of 480 after 15 frames.
    runner->StepFrames(15);
    EXPECT_NEAR(X(L"a"), 146.875, 1e-3);
    EXPECT_NEAR(X(L"b"), 46.875, 1e-3);
    EXPECT_NEAR(X(L"c"), 53.125, 1e-3);
    runner->StepFrames(20);
    EXPECT_EQ(X(L"a"), 200);
    EXPECT_EQ(X(L"b"), 100);
    EXPECT_EQ(X(L"c"), 0);
    EXPECT_FALSE(Ctrl(*getObjWithName(L"a")).HasTweens() || Ctrl(*getObjWithName(L"c")).HasTweens());
}

TEST_F(TweenFramesTest, SkippingTextEndsTweensThatDoNotSkipNone) {
    Story("mk a b\n");
    Sys().sysTextReadMethod = TextReadMethod::skip;
    Run(L"movex a 100 2000");
    Run(L"movex b 100 2000 skipNone");
    runner->StepFrames(1);
    EXPECT_EQ(X(L"a"), 100);
    EXPECT_LT(X(L"b"), 10);
}

TEST_F(TweenFramesTest, ClearDestroysTheScreenSpaceOverFrames) {
    Story("mk a b\n");
    EXPECT_EQ(Run(L"clear"), R::retry);
    EXPECT_TRUE(Gone(L"a") && Gone(L"b"));
    runner->StepFrames(1);
    EXPECT_EQ(Run(L"clear"), R::success);
    EXPECT_TRUE(CoreHelper::Entities().pCamera && !Gone(CoreHelper::Entities().pCamera->getName().c_str()));
}

TEST_F(TweenFramesTest, FadesInAndOut) {
    Story("mk a b c\n");
    Colour(*getObjWithName(L"a")).SetColour({255, 255, 255, 0});
    Run(L"fadein a 1000");
    runner->StepFrames(32);
    EXPECT_NEAR(Alpha(L"a"), 127, 2);
    runner->StepFrames(32);
    EXPECT_EQ(Alpha(L"a"), 255);

    // A sound-like object fades its volume; one with neither colour nor volume goes at once.
    getObjWithName(L"b")->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CVolume>()->val = 100;
    auto checker = std::make_shared<NVarChecker>(L"w");
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(checker));
    Run(L"fadeout b, w 500");
    EXPECT_TRUE(Gone(L"w"));
    EXPECT_TRUE(getObjWithName(L"b")->isDeadOrDying());
    runner->StepFrames(16);
    EXPECT_NEAR(getObjWithName(L"b")->GetAbstractState().GetComponent<CVolume>().val, 50, 2);
    runner->StepFrames(17);
    EXPECT_TRUE(Gone(L"b"));

    Run(L"fadeout backlog");
    EXPECT_THAT(Messages(), Contains(L"dismiss backlog"));
    EXPECT_FALSE(Gone(L"c"));
}

// A screen fade waits like a sync line until the objects of the screen space have faded.
TEST_F(TweenFramesTest, AScreenFadeHoldsItsLineAndDestroysTheScreenSpace) {
    Story("mk a b\nscreenOut 500\nnote out\n");
    runner->StepFrames(31);
    EXPECT_TRUE(notes.empty());
    EXPECT_NEAR(Alpha(L"a"), 0, 10);
    runner->StepFrames(2);
    EXPECT_THAT(notes, ElementsAre(L"out"));
    EXPECT_TRUE(Gone(L"a") && Gone(L"b"));
}

TEST_F(TweenFramesTest, DelayedDestroyAndTheTweenStack) {
    Story("mk a b\ndelayedDestroy a 100\ntweenListAdd b 300 movex b 50\ntweenListAdd b 0 movex b 70\n");
    runner->StepFrames(6);
    EXPECT_FALSE(Gone(L"a"));
    runner->StepFrames(2);
    EXPECT_TRUE(Gone(L"a"));
    // 288 ms, then 304 ms after the commands were queued; the next one a frame later.
    runner->StepFrames(10);
    EXPECT_EQ(X(L"b"), 0);
    runner->StepFrames(1);
    EXPECT_EQ(X(L"b"), 50);
    runner->StepFrames(1);
    EXPECT_EQ(X(L"b"), 70);
}

// A game saved mid-way through a move, an alpha loop and a queued command, then loaded,
// goes on to the same values at the same frames as the run that was not interrupted.
TEST_F(TweenFramesTest, ALoadedSceneGoesOnAsTheSavedOne) {
    Story("mk a\nmovex a 100 1000\nloop 2 x2 alpha a 0 400\ndelay 5000\n");
    runner->StepFrames(20);
    ASSERT_EQ(Run(L"tweenListAdd a 300 movey a 40 100"), R::success);
    ASSERT_EQ(Run(L"save 1"), R::success);
    std::vector<std::tuple<float, float, float>> unsaved;
    const auto record = [] {
        const CTransform& t = Transform(*getObjWithName(L"a"));
        return std::tuple{t.GetXYZ().x, t.GetXYZ().y, Colour(*getObjWithName(L"a")).GetColour().a};
    };
    for (int frame = 0; frame < 80; ++frame) {
        runner->StepFrames(1);
        unsaved.push_back(record());
    }
    ASSERT_EQ(Run(L"load 1"), R::success);
    std::vector<std::tuple<float, float, float>> loaded;
    for (int frame = 0; frame < 80; ++frame) {
        runner->StepFrames(1);
        loaded.push_back(record());
    }
    EXPECT_EQ(loaded, unsaved);
    EXPECT_EQ(std::get<0>(loaded.back()), 100);
    EXPECT_EQ(std::get<1>(loaded.back()), 40);
}

}  // namespace
}  // namespace tdl::test
