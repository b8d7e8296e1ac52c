/*
 * Checks how tweens pushed onto an object's controller move, colour, block, pause and destroy that
 * object. A typical test pushes a tween, lets the runner step frames of 16 ms and compares the
 * component the tween writes to. A fresh timed tween counts 1 ms for its first frame and 16 ms for
 * later ones, so n frames make 1 + (n - 1) * 16 ms; a tween of zero duration has written its end
 * when the push returns. Reading the messages or the failed checks empties them, so a read covers
 * what happened since the one before.
 */
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <memory>

#include "00.Core/CoreMgrSceneSide.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/TweenMgr/Easing.h"
#include "TweenObjectTest.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"
#include "support/ScopedSide.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using DT = TweenInfo::DurationType;
using Vec3 = CoreMath::Vector3<float>;

class TweenCtrlTest : public TweenObjectTest {
protected:
    // Lists the kinds of the running tweens in the controller's own order, so one ElementsAre
    // shows both which tweens survived a push and how they are ordered.
    static std::vector<TweenType> Types(NObj& obj) {
        std::vector<TweenType> types;
        for (const TweenInfo& tween : Ctrl(obj).GetRunningTweens()) types.push_back(tween.tweenType);
        return types;
    }
};

// An object destroyed in play mode while a parser still waits for one of its tweens is a
// failed check; the object goes all the same.
TEST_F(TweenCtrlTest, AnObjectDestroyedWithASyncTweenInPlayModeIsAFailedCheck) {
    struct Case {
        const char* name;
        bool gameplay;
        bool sync;
        bool reported;
    } const cases[] = {
        {"SyncTweenInPlayMode", true, true, true},
        {"PlainTweenInPlayMode", true, false, false},
        {"SyncTweenOutsidePlayMode", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<NEmpty> obj = NEmpty::Create(L"a");
        TweenInfo tween = Tween(*obj, TweenType::MoveX, {0}, {100}, 1000);
        tween.isSyncCmd = c.sync;
        ASSERT_TRUE(Push(*obj, tween));
        ASSERT_EQ(Ctrl(*obj).HasSyncTween(), c.sync);
        // The weak pointer sees the object die without keeping it alive. The local shared pointer
        // has to be the last owner, or reset() would not run the destructor.
        const std::weak_ptr<NEmpty> watched = obj;
        // Play mode is switched off after the push: a tween pushed outside play mode jumps to its
        // end at once, and none would be left for the destructor to find.
        CoreHelper::CoreVars().gameplaymode = c.gameplay;
        LogCapture capture;
        obj.reset();
        // Set back within the loop so that the next case pushes its tween in play mode again.
        CoreHelper::CoreVars().gameplaymode = true;
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(capture.ReportedCheck(L"!tweenctrl.HasSyncTween()", L"~NObj"), c.reported);
    }
}

TEST_F(TweenCtrlTest, AMoveRunsFromItsStartToItsExactEnd) {
    auto a = Empty(L"a");
    ASSERT_TRUE(Push(*a, Tween(*a, TweenType::MoveX, {0}, {100}, 1000)));
    EXPECT_EQ(Transform(*a).GetXYZ().x, 0.f);
    // 1 ms of 1000 covers 0.1 of the 100 units. 31 more frames make 497 ms, and another 31 make
    // 993 ms, the last frame before the end.
    runner->StepFrames(1);
    EXPECT_FLOAT_EQ(Transform(*a).GetXYZ().x, 0.1f);
    runner->StepFrames(31);
    EXPECT_FLOAT_EQ(Transform(*a).GetXYZ().x, 49.7f);
    runner->StepFrames(31);
    EXPECT_FLOAT_EQ(Transform(*a).GetXYZ().x, 99.3f);
    EXPECT_TRUE(Ctrl(*a).HasTweens());
    // Drops the messages so far, so the finish line found below belongs to the last frame. That
    // frame brings the time to 1009 ms, yet the object lands on 100 and not on 100.9.
    Messages();
    runner->StepFrames(1);
    EXPECT_EQ(Transform(*a).GetXYZ().x, 100.f);
    EXPECT_FALSE(Ctrl(*a).HasTweens());
    EXPECT_THAT(Messages(), Contains(HasSubstr(L"[CTweenMgr::execTween] fin. name:a, wanted-duration:1000ms, "
                                               L"real-duration:1009ms")));
}

// Every curve reaches an object through its component: 497 ms into a 1000 ms move the
// object stands where the curve puts it, and at the end exactly on the destination.
TEST_F(TweenCtrlTest, EveryEasingCurveDrivesAMove) {
    // Runs through the numeric values of the enum, so the methods below InQuad are covered along
    // with the curves.
    for (int method = 0; method <= static_cast<int>(TweenMethod::InOutBounce); ++method) {
        SCOPED_TRACE(method);
        auto a = Empty(L"m" + std::to_wstring(method));
        Push(*a, Tween(*a, TweenType::MoveY, {0}, {100}, 1000, static_cast<TweenMethod>(method)));
        runner->StepFrames(32);
        const double progress = NEasing::Ease(static_cast<TweenMethod>(method), 0.497);
        EXPECT_NEAR(Transform(*a).GetXYZ().y, progress * 100, 1e-3);
        // 64 frames make 1009 ms; curves that overshoot on the way have to end on exactly 100 as
        // well.
        runner->StepFrames(32);
        EXPECT_EQ(Transform(*a).GetXYZ().y, 100.f);
        a->Destroy();
    }
}

// Colour channels are whole numbers within 0..255 and volumes whole numbers of at least 0;
// nothing wraps round, and a NaN (say, from a broken save) lands on 0.
TEST_F(TweenCtrlTest, ColourAndVolumeValuesAreCutAndBounded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float colourTo;
        float colourWant;
        float volumeTo;
        float volumeWant;
    } const cases[] = {
        {"fraction below the top", 255.9f, 255, 99.7f, 99},
        {"past the top", 256.4f, 255, 300, 300},
        {"below zero", -1.5f, 0, -20, 0},
        {"far past the top", 1000, 255, 1000, 1000},
        {"not a number", nan, 0, nan, 0},
    };
    auto a = Empty(L"a");
    a->GetAbstractState().EmplaceComponent<CVolume>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a duration of 0 the push itself writes the end value, so no frame is stepped. Red
        // and alpha both carry the value under test: 255.9 is cut to 255 and not rounded, and
        // 256.4 is held at 255. A volume has no upper bound, so 300 stays 300.
        Push(*a, Tween(*a, TweenType::Colour, {200, 200, 200, 200}, {c.colourTo, 10, 10, c.colourTo}, 0));
        Push(*a, Tween(*a, TweenType::Volume, {10}, {c.volumeTo}, 0));
        EXPECT_EQ(Colour(*a).GetColour().r, c.colourWant);
        EXPECT_EQ(Colour(*a).GetColour().a, c.colourWant);
        EXPECT_EQ(a->GetAbstractState().GetComponent<CVolume>().val, c.volumeWant);
    }
}

TEST_F(TweenCtrlTest, AnOvershootingFadeStopsAtOpaque) {
    auto a = Empty(L"a");
    Colour(*a).SetColour({255, 255, 255, 200});
    // OutBack peaks near 1.1, so without the bound alpha would reach 200 + 55 * 1.1 = 260.5.
    Push(*a, Tween(*a, TweenType::Colour,
                   {TweenHelper::kLeaveAlone, TweenHelper::kLeaveAlone, TweenHelper::kLeaveAlone, 200},
                   {TweenHelper::kLeaveAlone, TweenHelper::kLeaveAlone, TweenHelper::kLeaveAlone, 255}, 1000,
                   TweenMethod::OutBack));
    float highest = 0;
    // 70 frames make 1105 ms, past the end of the fade. The highest value is tracked frame by
    // frame, because a look at the final alpha alone would miss the peak.
    for (int frame = 0; frame < 70; ++frame) {
        runner->StepFrames(1);
        highest = std::max(highest, Colour(*a).GetColour().a);
    }
    EXPECT_EQ(highest, 255.f);
    EXPECT_EQ(Colour(*a).GetColour().a, 255.f);
}

TEST_F(TweenCtrlTest, KindStepsWriteTheirChannels) {
    auto a = Empty(L"a");
    // The value of MoveR arrives in z times 100: 1 shows as z = 100 straight after the push,
    // before a frame has run, and 3 ends as z = 300.
    Push(*a, Tween(*a, TweenType::MoveR, {1}, {3}, 1000));
    EXPECT_FLOAT_EQ(Transform(*a).GetXYZ().z, 100.f);
    runner->StepFrames(70);
    EXPECT_FLOAT_EQ(Transform(*a).GetXYZ().z, 300.f);

    // Going from 350 to 10 ends on 10 as given, not on an equal angle such as 370.
    Push(*a, Tween(*a, TweenType::RotateZ, {350}, {10}, 0));
    EXPECT_EQ(Transform(*a).GetRotation().z, 10.f);
    Push(*a, Tween(*a, TweenType::ZoomY, {100}, {150}, 0));
    EXPECT_EQ(Transform(*a).GetScale().y, 150.f);

    Colour(*a).SetColour({255, 0, 0, 90});
    // The fourth destination value is 0, yet alpha is still 90 after 20 frames: this tween changes
    // the hue, saturation and lightness and leaves alpha as it was. The hue comes to 120 * 0.305 =
    // 36.6, which is cut to 36.
    Push(*a, Tween(*a, TweenType::HSL, {0, 100, 50, TweenHelper::kCurrentValue}, {120, 50, 50, 0}, 1000));
    runner->StepFrames(20);
    const CoreMath::ColourHSL hsl(Colour(*a).GetColour());
    EXPECT_EQ(hsl.h, std::trunc(hsl.h));
    // 305 ms of 1000 towards a hue of 120, cut to a whole number.
    EXPECT_EQ(hsl.h, 36);
    EXPECT_EQ(Colour(*a).GetColour().a, 90.f);
}

// The distance of each step is its share of the duration, the first frame's in full: 64
// steps of 16 ms cover 1024 ms of a 1000 ms move of 100 units.
TEST_F(TweenCtrlTest, ALocalMoveCoversItsStepsShares) {
    auto a = Empty(L"a");
    Push(*a, Tween(*a, TweenType::LocalMoveX, {0}, {100}, 1000));
    runner->StepFrames(64);
    // Each step adds 16 / 1000 of 100 units, which is 1.6. The steps are summed up and no final
    // write pulls the object back to 100.
    EXPECT_NEAR(Transform(*a).GetXYZ().x, 102.4f, 1e-3);
    EXPECT_FALSE(Ctrl(*a).HasTweens());
}

// Inherits the helpers of the play-mode tests, but its SetUp replaces the inherited one and begins
// outside play mode.
class TweenCtrlEditorTest : public TweenCtrlTest {
protected:
    void SetUp() override { Begin(false); }
};

TEST_F(TweenCtrlEditorTest, OutsidePlayModeEveryTweenJumpsAndPhysicsStandStill) {
    auto a = Empty(L"a");
    Push(*a, Tween(*a, TweenType::MoveY, {0}, {40}, 5000));
    EXPECT_EQ(Transform(*a).GetXYZ().y, 40.f);
    // Speed and jump tweens have no end to jump to, so outside play mode they must leave the
    // object alone: x stays 0 and y stays 40 through five frames.
    TweenInfo speed(a.get(), TweenType::SpeedX, TweenMethod::Linear, {DT::total_time_ms_no_end, 0, false}, {100}, {100},
                    false);
    speed.extra_data = {0};
    Push(*a, speed);
    TweenInfo jump(a.get(), TweenType::Jump, TweenMethod::Linear, {DT::no_end, 0, false}, {-500, 1000}, {0, 0}, false);
    jump.extra_data = {-500, 1, 0};
    Push(*a, jump);
    runner->StepFrames(5);
    EXPECT_EQ(Transform(*a).GetXYZ().x, 0.f);
    EXPECT_EQ(Transform(*a).GetXYZ().y, 40.f);
}

TEST_F(TweenCtrlTest, PushRules) {
    auto a = Empty(L"a");
    // A move replaces the running move where it stands and counts its first frame in full.
    Push(*a, Tween(*a, TweenType::MoveX, {0}, {100}, 1000));
    // 11 frames make 161 ms, so the second move takes over at about 16.1 and heads 50 units back.
    runner->StepFrames(11);
    const float reached = Transform(*a).GetXYZ().x;
    Push(*a, Tween(*a, TweenType::MoveX, {reached}, {reached - 50}, 1000));
    ASSERT_THAT(Types(*a), ElementsAre(TweenType::MoveX));
    EXPECT_TRUE(Ctrl(*a).GetRunningTweens()[0].replaced_same_type);
    // Alpha tweens stack; a second destroying fade is dropped.
    Push(*a, Tween(*a, TweenType::Colour, {255, 255, 255, 255}, {255, 255, 255, 100}, 1000));
    Push(*a, Tween(*a, TweenType::Colour, {255, 255, 255, 255}, {255, 255, 255, 0}, 1000, TweenMethod::Linear, true));
    Push(*a, Tween(*a, TweenType::Colour, {255, 255, 255, 255}, {255, 255, 255, 0}, 500, TweenMethod::Linear, true));
    EXPECT_THAT(Types(*a), ElementsAre(TweenType::MoveX, TweenType::Colour, TweenType::Colour));
    // The object counts as dying as soon as a destroying fade is running, not when the fade ends;
    // the pushes below still work on it.
    EXPECT_TRUE(a->isDeadOrDying());
    // A move to where it is stores nothing yet stops the running move.
    EXPECT_TRUE(Push(*a, Tween(*a, TweenType::MoveX, {5}, {5}, 1000)));
    EXPECT_THAT(Types(*a), ElementsAre(TweenType::Colour, TweenType::Colour));
    // Forced and requested exclusions.
    Ctrl(*a).SetExcludedTweenTypesForced({TweenType::RotateZ});
    EXPECT_FALSE(Push(*a, Tween(*a, TweenType::RotateZ, {0}, {90}, 100)));
    // An exclusion by request is milder than a forced one: a plain push still returns true, while
    // a push that a parser waits for returns false.
    Ctrl(*a).AddRequestedExclusion({TweenType::ZoomX}, L"walk");
    EXPECT_TRUE(Push(*a, Tween(*a, TweenType::ZoomX, {100}, {200}, 100)));
    TweenInfo sync = Tween(*a, TweenType::ZoomX, {100}, {200}, 100);
    sync.isSyncCmd = true;
    EXPECT_FALSE(Ctrl(*a).PushTween(sync));
    // The numbers are the enum values of RotateZ and ZoomX. The two refused-type pushes of ZoomX
    // leave one message between them.
    EXPECT_THAT(Messages(), ElementsAre(L"cannot apply tween type: 19 to this object",
                                        L"cannot apply tween type: 20 to this object. requested excluded right now."));
    // The exclusion is lifted with the same types and the same name it was requested with.
    Ctrl(*a).RemoveRequestedExclusion({TweenType::ZoomX}, L"walk");
    EXPECT_TRUE(Push(*a, Tween(*a, TweenType::ZoomX, {100}, {200}, 100)));
    EXPECT_THAT(Types(*a), ElementsAre(TweenType::Colour, TweenType::Colour, TweenType::ZoomX));
}

TEST_F(TweenCtrlTest, AZeroDurationDestroyingTweenDestroysAtOnce) {
    auto a = Empty(L"a");
    Push(*a, Tween(*a, TweenType::Colour, {255, 255, 255, 255}, {255, 255, 255, 0}, 0, TweenMethod::Linear, true));
    EXPECT_TRUE(is_terminated_state(a->getRunState()));
    auto b = Empty(L"b");
    TweenInfo later(b.get(), TweenType::DelayedDestroy, TweenMethod::Linear, {DT::total_time_ms, 100, false}, {}, {},
                    false);
    Ctrl(*b).PushTween(later);
    // 7 frames make 1 + 6 * 16 = 97 ms, short of the 100 ms delay; the eighth makes 113 ms and the
    // object goes.
    runner->StepFrames(7);
    EXPECT_EQ(b->getRunState(), NRunState::alive);
    runner->StepFrames(1);
    EXPECT_TRUE(is_terminated_state(b->getRunState()));
}

TEST_F(TweenCtrlTest, APausedObjectResumesWhenATweenArrivesAndHoldsItsTweensWhilePaused) {
    auto a = Empty(L"a");
    CPlayable& playable = a->GetAbstractState().GetComponent<CPlayable>();
    playable.SetPlayState(PlayState::paused, false);
    // A push onto a paused object sets it playing again. Pausing after the push, as done further
    // down, holds the tween where it is: five more frames do not change x.
    Push(*a, Tween(*a, TweenType::MoveX, {0}, {100}, 1000));
    EXPECT_THAT(Messages(), Contains(L"(warning) push tween on a CPlayable::paused. re-running. name:'a'"));
    EXPECT_EQ(playable.GetPlayState(), PlayState::playing);
    runner->StepFrames(2);
    const float moved = Transform(*a).GetXYZ().x;
    EXPECT_GT(moved, 0.f);
    playable.SetPlayState(PlayState::paused, false);
    runner->StepFrames(5);
    EXPECT_EQ(Transform(*a).GetXYZ().x, moved);
}

TEST_F(TweenCtrlTest, TheTweenStackRunsItsCommandsAfterTheirWaits) {
    auto a = Empty(L"a");
    std::vector<double> ranAt;
    double now = 0;
    runner->AddFrameStep([&] { now += kFrameMs; });
    runner->AddCommand(L"mark", [&](const ParseInfo&) {
        ranAt.push_back(now);
        return CommandResult::success;
    });
    EXPECT_TRUE(Ctrl(*a).AddToTweenStack({300, L"mark"}));
    EXPECT_TRUE(Ctrl(*a).AddToTweenStack({0, L"mark"}));
    EXPECT_FALSE(Ctrl(*a).AddToTweenStack({-1, L"mark"}));
    EXPECT_THAT(Messages(), ElementsAre(L"cannot add duration < 0 to tween stack."));
    // Queued commands count as something that ends although no tween is running, so waiting for
    // the tween ends includes the queue.
    EXPECT_FALSE(Ctrl(*a).HasNoFiniteTweens());
    runner->StepFrames(25);
    // The wait of 300 ms is over at 19 * 16 = 304 ms. The second command has no wait of its own
    // but still runs a frame later, at 320 ms, so two commands do not leave the stack in the same
    // frame. The refused entry with -1 leaves no third mark.
    EXPECT_THAT(ranAt, ElementsAre(304, 320));
    EXPECT_TRUE(Ctrl(*a).HasNoFiniteTweens());
}

TEST_F(TweenCtrlTest, WaitForTweenEndsCountOnlyTweensThatEnd) {
    struct Case {
        const char* name;
        TweenPlayType play;
        // -1 stands for no count, which makes a loop endless.
        int reps;
        DT duration;
        // Whether a wait for the tween ends has to hold while this tween runs.
        bool holds;
    } const cases[] = {
        {"timed once", TweenPlayType::once, -1, DT::total_time_ms, true},
        {"endless loop", TweenPlayType::loop, -1, DT::total_time_ms, false},
        {"counted loop", TweenPlayType::loop, 2, DT::total_time_ms, true},
        {"counted back and forth", TweenPlayType::back_and_forth, 1, DT::total_time_ms, true},
        {"speed without end", TweenPlayType::once, -1, DT::total_time_ms_no_end, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTweenCtrl ctrl;
        auto a = Empty(L"a");
        TweenInfo tween = Tween(*a, TweenType::MoveX, {0}, {100}, 1000);
        tween.duration.type = c.duration;
        tween.tween_play_type = c.play;
        tween.setTweenReps(c.reps);
        Ctrl(*a).PushTween(tween);
        // A loop with a count comes to an end and holds the wait. An endless loop, or a duration
        // kind without end, would hold it for good and is therefore not counted.
        EXPECT_EQ(Ctrl(*a).HasNoFiniteTweens(), !c.holds);
        a->Destroy();
    }
}

// A component saved mid-way is loaded with its tweens, refused types and queued commands;
// the loaded tweens are bound to the object they run on at their first step.
TEST_F(TweenCtrlTest, SaveAndLoad) {
    auto a = Empty(L"a");
    Push(*a, Tween(*a, TweenType::MoveX, {0}, {100}, 1000));
    // 31 frames make 481 ms, the point from which the loaded copy has to go on.
    runner->StepFrames(31);
    Ctrl(*a).SetExcludedTweenTypesForced({TweenType::TileMoveX, TweenType::Jump});
    Ctrl(*a).AddToTweenStack({250, L"move a 0 0 100", 3});
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    Ctrl(*a).SaveToData(components);
    const std::unique_ptr<CTweenCtrl> loaded = CTweenCtrl::CreateFromData(components.child("CTweenCtrl"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetRunningTweens().size(), 1u);
    // Comparing records leaves out the target, so the loaded tween can equal the original before
    // it is bound to an object.
    EXPECT_EQ(loaded->GetRunningTweens()[0], Ctrl(*a).GetRunningTweens()[0]);
    ASSERT_EQ(loaded->GetTweenStack().size(), 1u);
    EXPECT_EQ(loaded->GetTweenStack()[0].wait_ms, 250.f);
    EXPECT_EQ(loaded->GetTweenStack()[0].command, L"move a 0 0 100");
    EXPECT_EQ(loaded->GetTweenStack()[0].command_macros_seen, 3u);

    auto b = Empty(L"b");
    // Loaded a second time, since the first result stays with `loaded` while this one is given to
    // b.
    std::unique_ptr<CComponent> component = CTweenCtrl::CreateFromData(components.child("CTweenCtrl"));
    b->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent(component);
    EXPECT_FALSE(Push(*b, Tween(*b, TweenType::Jump, {0, 0}, {0, 0}, 0)));
    runner->StepFrames(1);
    // One frame adds 16 ms to the loaded 481, which makes 497 ms and 49.7. A tween taken for a
    // fresh one would count 1 ms and stand at 48.2.
    EXPECT_FLOAT_EQ(Transform(*b).GetXYZ().x, 49.7f);

    // An unknown child is passed over; a tween whose values do not pair up loads nothing.
    pugi::xml_node saved = components.child("CTweenCtrl");
    saved.append_child("later_field");
    EXPECT_NE(CTweenCtrl::CreateFromData(saved), nullptr);
    // A pugixml node is a handle into the document, so this edit comes on top of the unknown child
    // added before. Two initial values now face one destination value, and the whole component is
    // refused.
    saved.child("TweenInfo").child("initVals").append_child("val").append_attribute("val") = 5;
    EXPECT_EQ(CTweenCtrl::CreateFromData(saved), nullptr);
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: tween ")));
}

TEST_F(TweenCtrlTest, AnApplicationCopyForANewLineKeepsOnlyTheRefusedTypes) {
    CTweenCtrl ctrl;
    ctrl.SetExcludedTweenTypesForced({TweenType::Jump});
    auto a = Empty(L"a");
    TweenInfo tween = Tween(*a, TweenType::MoveX, {0}, {100}, 1000);
    Ctrl(*a).PushTween(tween);
    Ctrl(*a).SetExcludedTweenTypesForced({TweenType::Jump});
    std::unique_ptr<CComponent> copy;
    Ctrl(*a).Clone(copy);
    auto& cloned = static_cast<CTweenCtrl&>(*copy);
    // The running move of the source is not taken along, while its refusal of Jump is, which shows
    // in the failed push below.
    EXPECT_FALSE(cloned.HasTweens());
    TweenInfo jump = Tween(*a, TweenType::Jump, {0, 0}, {1, 1}, 0);
    EXPECT_FALSE(cloned.PushTween(jump));
}

TEST_F(TweenCtrlTest, ABlockedSideCorrectsOnlyAMoveAgainstIt) {
    struct Case {
        const char* name;
        Vec3 movement;
        int side;
        Vec3 position;
        int sideOut;
    } const cases[] = {
        {"no movement keeps all", {0, 0, 0}, 1, {10, 20, 30}, 1}, {"+x against side 1", {5, 0, 0}, 1, {7, 20, 30}, 1},
        {"-x against side 2", {-5, 0, 0}, 2, {7, 20, 30}, 2},     {"+x along side 2", {5, 0, 0}, 2, {10, 20, 30}, 0},
        {"+y against side 3", {0, 5, 0}, 3, {10, 17, 30}, 3},     {"-y against side 4", {1, -5, 0}, 4, {10, 17, 30}, 4},
        {"+z against side 5", {0, 0, 5}, 5, {10, 20, 27}, 5},     {"-z against side 6", {0, 0, -5}, 6, {10, 20, 27}, 6},
        {"-z along side 5", {0, 0, -5}, 5, {10, 20, 30}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Odd sides block the plus direction and even sides the minus direction of x, y and z in
        // turn. The correction is added on the blocked axis as it is: +x against side 1 gives 10 -
        // 3 = 7. Moving away from the side keeps the position and clears the side to 0, and no
        // movement at all keeps both.
        const CTweenMgr::Corrected out = CTweenMgr::applyBlockedSide({10, 20, 30}, c.movement, c.side, -3);
        EXPECT_EQ(out.position, c.position);
        EXPECT_EQ(out.side, c.sideOut);
    }
}

// An immovable wall from x = 60 on for the collider children of `mover`; it notes the
// children it is asked about.
class WallAt60 : public CoreMgrSceneSide {
public:
    // Both arguments are kept as references, so the object and the list have to outlive the wall.
    WallAt60(NObj& mover, std::vector<std::wstring>& asked) : _mover(mover), _asked(asked) {}
    Correction ImmovableCorrection(const tstring& collider, CCollider&, const tstring&) override {
        // The object's own position is read, so the answer depends on where the tween has put it
        // at the time of the question. The correction leads back to 59 from wherever it is: x =
        // 60.1 gets -1.1.
        const float x = _mover.GetAbstractState().GetComponent<CTransform>().GetXYZ().x;
        _asked.push_back(collider);
        return x >= 60 ? Correction{CTweenMgr::kBlockedXPlus, 59 - x} : Correction{};
    }

private:
    NObj& _mover;
    std::vector<std::wstring>& _asked;
};

// Only the first live collider child that prevents entry is asked, first one unit along the
// move and then at its end; the move stops where the correction puts it.
TEST_F(TweenCtrlTest, TheFirstEligibleColliderChildDecidesTheCorrection) {
    auto a = Empty(L"a");
    std::vector<std::wstring> asked;
    // Declared after the object and the list it refers to, so it is destroyed before them.
    const ScopedSide<SceneSide> wallAt60(std::make_unique<WallAt60>(*a, asked));
    struct Child {
        const wchar_t* name;
        NType type;
        bool prevents;
    };
    // "decor" is not a collider and "open" does not prevent entry, which makes "wall" the first
    // eligible child. "second" would qualify too but comes later.
    for (const Child& c : {Child{L"decor", NType::empty, true}, Child{L"open", NType::collider_rect, false},
                           Child{L"wall", NType::collider_rect, true}, Child{L"second", NType::collider_rect, true}}) {
        auto child = std::make_shared<ProbeObj>(c.name, c.type);
        child->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CCollider>()->_data.prevent_entry = c.prevents;
        ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(child));
        ASSERT_TRUE(a->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().AddChild(child));
    }
    Push(*a, Tween(*a, TweenType::MoveX, {0}, {100}, 1000));
    // 50 frames make 785 ms, where an unblocked move would stand at 78.5 and still be running.
    runner->StepFrames(50);
    EXPECT_EQ(Transform(*a).GetXYZ().x, 59.f);
    EXPECT_FALSE(Ctrl(*a).HasTweens());
    // An empty list would satisfy Each below, so it is ruled out first.
    EXPECT_FALSE(asked.empty());
    EXPECT_THAT(asked, testing::Each(std::wstring(L"wall")));
}

}  // namespace
}  // namespace tdl::test
