/*
 * Checks the manager that runs tweens on script variables, along with the tween record it works
 * on. Tests create a variable, push a tween that names it and step frames of 16 ms, then read the
 * variable, the list of running tweens and the log. A fresh tween counts 1 ms for its first frame,
 * so n frames make 1 + (n - 1) * 16 ms. Further groups check the interpolation and duration
 * arithmetic alone, the faults that are reported, and the saved form, in which a target becomes a
 * name. The last fixture repeats the basics outside play mode.
 */
#include <pugixml.hpp>

#include <cfloat>
#include <sstream>

#include <fmt/xchar.h>

#include "80.Obj/00/NObj.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "TweenTestBase.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using DT = TweenInfo::DurationType;

class TweenMgrTest : public TweenTestBase {
protected:
    // Builds the line the manager logs when a tween ends. The real duration is the time counted
    // when it ended, so it can exceed the wanted one by part of a frame.
    static std::wstring Fin(const TweenInfo& tween, const std::wstring& name, double wanted, double real) {
        return fmt::format(
            L"[CTweenMgr::execTween] fin. name:{}, wanted-duration:{}ms, real-duration:{}ms, "
            L"triggerLine:{} (tweenType:{})",
            name, wanted, real, tween.trigger_line, static_cast<int>(tween.tweenType));
    }
    // The blank behind the condition marks its end, so that "tween" does not also match a check
    // that begins with "tweenMethod_".
    static testing::Matcher<std::string> Check(const std::string& condition) {
        return HasSubstr("FAILED CHECK: " + condition + " ");
    }
};

TEST_F(TweenMgrTest, FramesStepAVariableTweenToItsEnd) {
    SetUser(L"x", Float(0));
    const TweenInfo tween = VarTween(L"x", 0, 100, 1000);
    Tweens().pushExternalTween(tween);
    EXPECT_EQ(Number(L"x"), 0);
    // The first frame counts 1 ms, so that the start shows; every later frame its own time.
    runner->StepFrames(1);
    EXPECT_DOUBLE_EQ(Number(L"x"), 0.1);
    // 63 frames make 1 + 62 * 16 = 993 ms, still short of the end; nothing is logged until the
    // tween finishes.
    runner->StepFrames(62);
    EXPECT_DOUBLE_EQ(Number(L"x"), 99.3);
    EXPECT_EQ(Tweens().GetExternalTweens().size(), 1u);
    EXPECT_THAT(Messages(), IsEmpty());
    // The time is now 1009 ms. The variable gets the destination itself and not 100.9, and the log
    // gives the real 1009 ms.
    runner->StepFrames(1);
    EXPECT_EQ(Number(L"x"), 100);
    EXPECT_THAT(Tweens().GetExternalTweens(), IsEmpty());
    EXPECT_THAT(Messages(), ElementsAre(Fin(tween, L"x", 1000, 1009)));
}

TEST_F(TweenMgrTest, ATweenThatReplacedOthersCountsItsFirstFrameInFull) {
    SetUser(L"x", Float(0));
    TweenInfo tween = VarTween(L"x", 0, 100, 1000);
    // With this flag the first frame counts 16 ms instead of 1 ms, which makes 1.6 instead of 0.1,
    // so a movement taken over from another tween does not stall for a frame.
    tween.replaced_same_type = true;
    Tweens().pushExternalTween(tween);
    runner->StepFrames(1);
    EXPECT_DOUBLE_EQ(Number(L"x"), 1.6);
}

TEST_F(TweenMgrTest, ATweenThatChangesNothingEndsWithoutAWrite) {
    SetUser(L"x", Int(7));
    // Start and end are both 3 while the variable holds 7. The push finishes the tween with a real
    // duration of 0, and the 7 is not replaced by 3.
    const TweenInfo tween = VarTween(L"x", 3, 3, 1000);
    Tweens().pushExternalTween(tween);
    EXPECT_EQ(Number(L"x"), 7);
    EXPECT_THAT(Tweens().GetExternalTweens(), IsEmpty());
    EXPECT_THAT(Messages(), ElementsAre(Fin(tween, L"x", 1000, 0)));
}

TEST_F(TweenMgrTest, SkippedTextEndsTweensUnlessTheySkipNone) {
    SetUser(L"a", Float(0));
    SetUser(L"b", Float(0));
    // Skipping is switched on before the pushes, so the first tween is at its end when its push
    // returns, without a frame. The second one refuses to be skipped and waits at its start.
    Sys().sysTextReadMethod = TextReadMethod::skip;
    Tweens().pushExternalTween(VarTween(L"a", 0, 100, 2000));
    TweenInfo own = VarTween(L"b", 0, 100, 2000);
    own.skip_condition = TweenSkipCondition::skip_none;
    Tweens().pushExternalTween(own);
    EXPECT_EQ(Number(L"a"), 100);
    EXPECT_EQ(Number(L"b"), 0);
    EXPECT_EQ(Tweens().GetExternalTweens().size(), 1u);
}

TEST_F(TweenMgrTest, LoopsAndPasses) {
    struct Case {
        const char* name;
        TweenPlayType playType;
        int repetitions;  // -1: endless
        const wchar_t* command;
        bool skipping;
        double value;  // after the tween ended, or after the push while skipping
        bool running;
    };
    // The variable starts at 5 and the tween runs from 0 to 10, so a result of 5 means nothing was
    // written. The two counted loops differ in their command alone: varChange2 adds 10 per pass
    // and ends at 20, while varChange starts again from 0 and ends at 10.
    const Case cases[] = {
        {"BackAndForthEndsAtTheStart", TweenPlayType::back_and_forth, 1, L"varChange x 10 100", false, 0, false},
        {"RelativeLoopGoesOn", TweenPlayType::loop, 2, L"varChange2 x 10 100", false, 20, false},
        {"PlainLoopStartsEachPassAgain", TweenPlayType::loop, 2, L"varChange x 10 100", false, 10, false},
        {"EndlessLoopWaitsWhileSkipping", TweenPlayType::loop, -1, L"varChange x 10 100", true, 5, true},
        {"CountedLoopEndsAtOnceWhileSkipping", TweenPlayType::loop, 3, L"varChange x 10 100", true, 10, false},
        {"BackAndForthEndsUnwrittenWhileSkipping", TweenPlayType::back_and_forth, 1, L"varChange x 10 100", true, 5,
         false},
    };
    for (const Case& c : cases) {
        // The endless loop is still running after its case and has to be removed before the next
        // one counts the tweens.
        Tweens().ClearExternalTweens();
        SetUser(L"x", Float(5));
        Sys().sysTextReadMethod = c.skipping ? TextReadMethod::skip : TextReadMethod::normal;
        TweenInfo tween = VarTween(L"x", 0, 10, 100);
        tween.tween_play_type = c.playType;
        tween.setTweenReps(c.repetitions);
        tween.tween_loop_cmd = c.command;
        Tweens().pushExternalTween(tween);
        // 40 frames make up to 625 ms, enough for two passes of 100 ms. While skipping no frame is
        // run, so the result is the work of the push alone.
        if (!c.skipping) runner->StepFrames(40);
        EXPECT_EQ(Number(L"x"), c.value) << c.name;
        EXPECT_EQ(Tweens().GetExternalTweens().size(), c.running ? 1u : 0u) << c.name;
    }
}

TEST_F(TweenMgrTest, PlainLoopGoesBackToItsStartBetweenPasses) {
    SetUser(L"x", Float(0));
    TweenInfo tween = VarTween(L"x", 0, 10, 100);
    tween.tween_play_type = TweenPlayType::loop;
    tween.setTweenReps(2);
    tween.tween_loop_cmd = L"varChange x 10 100";
    Tweens().pushExternalTween(tween);
    // The 13 ms beyond the end are not carried into the next pass, which would give 1.3; the
    // variable shows the start value itself.
    runner->StepFrames(8);  // 1 + 7 x 16 = 113 ms: the pass ends and the next starts
    EXPECT_EQ(Number(L"x"), 0);
}

TEST_F(TweenMgrTest, Interpolate) {
    struct Case {
        const char* name;
        TweenType type;
        TweenMethod method;
        double elapsed;
        float current;
        double initial;
        double destination;
        double duration;
        double expected;
    };
    const double leaveAlone = FLT_MIN;
    // Halfway, a linear move would be at 50. If the object has been pushed further towards the
    // end, it keeps that place, but not beyond the destination: 80 stays 80 and 150 becomes 100.
    // Downwards the same rule keeps 20. Rotations, LinearNoClamp and the curves ignore the current
    // value. A duration of 0 gives the destination, and a start or end marked to be left alone
    // gives the current value.
    const Case cases[] = {
        {"LinearHalfWay", TweenType::VarChange, TweenMethod::Linear, 500, 0, 0, 100, 1000, 50},
        {"LinearKeepsAValuePushedFurther", TweenType::MoveX, TweenMethod::Linear, 500, 80, 0, 100, 1000, 80},
        {"LinearNeverPassesTheDestination", TweenType::MoveX, TweenMethod::Linear, 500, 150, 0, 100, 1000, 100},
        {"LinearDownwardsKeepsAValuePushedFurther", TweenType::MoveX, TweenMethod::Linear, 500, 20, 100, 0, 1000, 20},
        {"RotationIsNotClamped", TweenType::RotateZ, TweenMethod::Linear, 500, 80, 0, 100, 1000, 50},
        {"LinearNoClampIsNotClamped", TweenType::MoveX, TweenMethod::LinearNoClamp, 500, 80, 0, 100, 1000, 50},
        {"OutBackOvershoots", TweenType::MoveX, TweenMethod::OutBack, 580, 0, 0, 100, 1000, 110.0},
        {"TheEndIsTheDestination", TweenType::MoveX, TweenMethod::OutBack, 1000, 0, 0, 100, 1000, 100},
        {"NoDurationIsTheDestination", TweenType::MoveX, TweenMethod::Linear, 0, 0, 0, 100, 0, 100},
        {"InitialLeftAlone", TweenType::MoveX, TweenMethod::Linear, 500, 7, leaveAlone, 100, 1000, 7},
        {"DestinationLeftAlone", TweenType::MoveX, TweenMethod::Linear, 500, 7, 0, leaveAlone, 1000, 7},
    };
    for (const Case& c : cases) {
        // The record supplies the kind and the method; its own values 0 and 1 play no part, since
        // start, end and duration are passed separately.
        const TweenInfo tween(L"x", c.type, c.method, {DT::total_time_ms, c.duration, false}, {0}, {1}, false);
        EXPECT_NEAR(CTweenMgr::interpolate(tween, c.elapsed, c.current, c.initial, c.destination, c.duration),
                    c.expected, 0.01)
            << c.name;
    }
}

TEST_F(TweenMgrTest, DurationOfARecord) {
    struct Case {
        const char* name;
        TweenMethod method;
        TweenInfo::Duration duration;
        std::vector<float> init;
        std::vector<float> dest;
        double ms;
        std::vector<std::wstring> messages;
    };
    const std::wstring upsError = L"cannot use unit_per_sec tween on acceleration != TweenMethod::Linear";
    // A speed turns into time by distance over speed: 100 units at 200 per second take 500 ms.
    // Over several channels the distance is the straight line: steps of 2, 3 and 6 give the root
    // of 4 + 9 + 36 = 7, at 7 per second 1000 ms. Zero speed and negative times come out as 0, and
    // a tween of kind no_end has a duration of 0 whatever its time says.
    const Case cases[] = {
        {"Milliseconds", TweenMethod::InQuad, {DT::total_time_ms, 700, false}, {0}, {1}, 700, {}},
        {"MillisecondsWithoutEnd", TweenMethod::Linear, {DT::total_time_ms_no_end, 700, false}, {0}, {1}, 700, {}},
        {"UnitsPerSecond", TweenMethod::Linear, {DT::unit_per_sec, 200, false}, {0}, {100}, 500, {}},
        {"UnitsPerSecondOverEveryChannel",
         TweenMethod::Linear,
         {DT::unit_per_sec, 7, false},
         {1, 1, 1},
         {3, 4, 7},
         1000,
         {}},
        {"UnitsPerSecondOnlyLinear", TweenMethod::InQuad, {DT::unit_per_sec, 200, false}, {0}, {100}, 0, {upsError}},
        {"NoSpeedArrivesAtOnce", TweenMethod::Linear, {DT::unit_per_sec, 0, false}, {0}, {100}, 0, {}},
        {"NegativeTime", TweenMethod::Linear, {DT::total_time_ms, -5, false}, {0}, {1}, 0, {}},
        {"NoEnd", TweenMethod::Linear, {DT::no_end, 300, false}, {0}, {1}, 0, {}},
    };
    for (const Case& c : cases) {
        const TweenInfo tween(L"x", TweenType::MoveX, c.method, c.duration, c.init, c.dest, false);
        // The duration in milliseconds is worked out when the record is built, so no manager or
        // frame is needed to read it.
        EXPECT_DOUBLE_EQ(tween._duration_ms, c.ms) << c.name;
        EXPECT_EQ(Messages(), c.messages) << c.name;
    }
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
}

TEST_F(TweenMgrTest, ARecordIsBuiltDespiteItsReportedFaults) {
    // Each of the three records breaks one rule, and the failed checks appear in the order of
    // construction. The record stays usable: the uneven values keep their 10 ms, and the duration
    // kind 7, which has no name, comes to 0.
    const TweenInfo counts(L"x", TweenType::MoveX, TweenMethod::Linear, {DT::total_time_ms, 10, false}, {0, 1}, {1},
                           false);
    const TweenInfo method(L"x", TweenType::MoveX, TweenMethod::unknown, {DT::total_time_ms, 10, false}, {0}, {1},
                           false);
    const TweenInfo type(L"x", TweenType::MoveX, TweenMethod::Linear, {static_cast<DT>(7), 10, false}, {0}, {1}, false);
    EXPECT_EQ(counts._duration_ms, 10);
    EXPECT_EQ(type._duration_ms, 0);
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(Check("initVals.size() == destVals.size()"),
                                                    Check("tweenMethod_ != TweenMethod::unknown"), Check("false")));
}

TEST_F(TweenMgrTest, RecordsCompareWithoutTargetAndEffectiveDuration) {
    const TweenInfo a = VarTween(L"x", 0, 1, 100);
    TweenInfo b = VarTween(L"y", 0, 1, 100);
    // The target and the worked-out duration differ here without making the records unequal, but
    // the elapsed time does. Two records are therefore equal if they would be saved alike apart
    // from those two.
    b._duration_ms = 5;
    EXPECT_TRUE(a == b);
    b.passed_ms = 1;
    EXPECT_FALSE(a == b);
}

TEST_F(TweenMgrTest, TweensTheManagerCannotRun) {
    // Both variables exist, so that the tweens on them fail for the reason under test: one holds
    // text, the other meets a tween with two channels.
    SetUser(L"s", Str(L"text"));
    SetUser(L"two", Float(0));
    TweenInfo onObjectKind(L"x", TweenType::MoveX, TweenMethod::Linear, {DT::total_time_ms, 100, false}, {0}, {1},
                           false);
    TweenInfo twoChannels(L"two", TweenType::VarChange, TweenMethod::Linear, {DT::total_time_ms, 100, false}, {0, 0},
                          {1, 1}, false);
    // An empty name and a missing target fail the same check on entry. The next two get past it
    // and fail later, at the kind that needs an object and at the number of values. The last two
    // are reported as log messages instead of failed checks. None of the six is left in the list.
    Tweens().pushExternalTween(VarTween(L"", 0, 1, 100));
    Tweens().pushExternalTween(TweenInfo(std::monostate{}, TweenType::VarChange, TweenMethod::Linear,
                                         {DT::total_time_ms, 100, false}, {0}, {1}, false));
    Tweens().pushExternalTween(onObjectKind);
    Tweens().pushExternalTween(twoChannels);
    Tweens().pushExternalTween(VarTween(L"s", 0, 1, 100));
    Tweens().pushExternalTween(VarTween(L"missing", 0, 1, 100));
    EXPECT_THAT(Tweens().GetExternalTweens(), IsEmpty());
    const std::string pushCheck =
        "std::holds_alternative<tstring>(tween.target) && !std::get<tstring>(tween.target).empty()";
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(Check(pushCheck), Check(pushCheck),
                            Check("std::holds_alternative<NObj*>(tweenInfo.target)"), Check("initVals.size() == 1")));
    const std::vector<std::wstring> messages = Messages();
    EXPECT_THAT(messages, testing::Contains(L"var: 's' type is not a number"));
    EXPECT_THAT(messages, testing::Contains(L"var: 'missing' does not exist"));
    EXPECT_EQ(Dump(*UserValue(L"s")), L"\"text\"");
}

TEST_F(TweenMgrTest, TweensThatAreNeitherTimedNorLinearRunInTheFixedStep) {
    // 50 fixed updates per second make steps of 20 ms, the unit of the times below.
    CTimeMgr::GetInstance().SetFixedUpdateFPS(50);
    SetUser(L"x", Float(0));
    // This kind has a time but no end and follows a curve, so the frame update has to pass it by
    // and leave it to the fixed one.
    Tweens().pushExternalTween(TweenInfo(L"x", TweenType::VarChange, TweenMethod::InQuad,
                                         {DT::total_time_ms_no_end, 1000, false}, {0}, {100}, false));
    // Frame steps only: the runner's frames also run the fixed steps.
    for (int frame = 0; frame < 5; ++frame) Tweens().Update(1000.0 / 60.0);
    EXPECT_EQ(Number(L"x"), 0);
    Tweens().Update_Fixed();  // the first step counts 1 ms
    Tweens().Update_Fixed();  // 21 ms
    // InQuad squares the share of time, 21 / 1000, which gives about 0.044 of 100. The tween stays
    // in the list afterwards, since its kind has no end.
    EXPECT_NEAR(Number(L"x"), 100 * 0.021 * 0.021, 1e-9);
    EXPECT_EQ(Tweens().GetExternalTweens().size(), 1u);
}

TEST_F(TweenMgrTest, SavedTweensContinueWhereTheyWere) {
    SetUser(L"x", Float(0));
    Tweens().pushExternalTween(VarTween(L"x", 0, 100, 1000));
    runner->StepFrames(10);  // 145 ms
    pugi::xml_document doc;
    ASSERT_TRUE(Tweens().SaveToData(doc));
    // The new manager starts without tweens, so what runs below comes from the document alone. The
    // variable is kept outside the manager and survives.
    CTweenMgr::Recreate();
    ASSERT_TRUE(Tweens().CreateFromData(doc));
    ASSERT_EQ(Tweens().GetExternalTweens().size(), 1u);
    EXPECT_EQ(Tweens().GetExternalTweens().front().passed_ms, 145);
    // 145 + 53 * 16 = 993, so a loaded tween counts its first frame in full; counted as a fresh
    // one it would be at 978 ms.
    runner->StepFrames(53);  // 993 ms
    EXPECT_DOUBLE_EQ(Number(L"x"), 99.3);
    runner->StepFrames(1);
    EXPECT_THAT(Tweens().GetExternalTweens(), IsEmpty());
}

TEST_F(TweenMgrTest, LoadingFailures) {
    pugi::xml_document empty;
    EXPECT_FALSE(Tweens().CreateFromData(empty));
    pugi::xml_document wrong;
    wrong.append_child("CTweenMgr").append_child("Other");
    EXPECT_FALSE(Tweens().CreateFromData(wrong));
    // The empty document fails one check, for the missing node. The wrong child fails two: the
    // record loader refuses its name and returns nothing, and the manager then reports the missing
    // tween.
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(Check("node"), Check("tstring(tweeninfo_node.name()) == L\"TweenInfo\""), Check("tween")));
}

// Prints without indentation or line breaks, so the saved record can be compared as one string,
// attribute order included.
std::string Xml(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

TEST_F(TweenMgrTest, TheSavedRecord) {
    // 0.1f has no exact binary form and is written as 0.100000001, enough digits to read back the
    // same float. This lets the equality check on the loaded record demand exact values.
    TweenInfo tween(L"hp", TweenType::VarChange, TweenMethod::OutBack, {DT::total_time_ms, 1000, false}, {100}, {0.1f},
                    false);
    tween.source_script_custom_id = L"main.txt";
    tween.source_script_id = 3;
    tween.passed_ms = 16.5;
    tween.trigger_line = 12;
    tween.screenspace_name = L"ui";
    tween.tween_loop_cmd = L"varChange hp 0.1 1000 a12";
    tween.extra_data = {1.5f};
    pugi::xml_document doc;
    tween.SaveToData(doc);
    // Enums are saved as numbers, so renumbering them would change the meaning of existing saves.
    // The repeat counters are -1 because no loop was set.
    EXPECT_EQ(Xml(doc.first_child()),
              "<TweenInfo target=\"hp\" tweenType=\"24\" method=\"12\" killEntityWhenDone=\"false\" "
              "source_script_custom_id=\"main.txt\" source_script_id=\"3\" isSyncCmd=\"false\" passed_ms=\"16.5\" "
              "duration.type=\"0\" duration.time=\"1000\" duration.one_frame_only=\"false\" _duration_ms=\"1000\" "
              "tween_loop_cmd=\"varChange hp 0.1 1000 a12\" tween_play_type=\"0\" tween_reps_dest=\"-1\" "
              "tween_reps_cur=\"-1\" trigger_line=\"12\" screenspace_name=\"ui\" skip_condition=\"0\">"
              "<initVals><val val=\"100\"/></initVals><destVals><val val=\"0.100000001\"/></destVals>"
              "<extra_data><val val=\"1.5\"/></extra_data></TweenInfo>");

    const std::unique_ptr<TweenInfo> loaded = TweenInfo::CreateFromData(doc.first_child());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == tween);
    // Compared separately, because the equality above leaves out the target and the worked-out
    // duration.
    EXPECT_EQ(loaded->target, TweenTarget(tstring(L"hp")));
    EXPECT_EQ(loaded->_duration_ms, 1000);
}

TEST_F(TweenMgrTest, TargetNames) {
    NObj ball(NType::cg, L"ball");
    const TweenInfo onObject(&ball, TweenType::MoveX, TweenMethod::Linear, {DT::total_time_ms, 100, false}, {0}, {1},
                             false);
    pugi::xml_document doc;
    onObject.SaveToData(doc);
    VarTween(L"", 0, 1, 100).SaveToData(doc);
    // An object target is a pointer and is saved as the object's name. It comes back as text, so
    // loading alone does not restore the link to the object.
    const std::unique_ptr<TweenInfo> loaded = TweenInfo::CreateFromData(doc.first_child());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->target, TweenTarget(tstring(L"ball")));
    // An empty name is written as a fixed marker word, so the attribute is not left blank.
    EXPECT_STREQ(doc.last_child().attribute("target").value(), "_undefined_target_");
}

TEST_F(TweenMgrTest, ARecordWithoutAttributes) {
    pugi::xml_document bare;
    bare.append_child("TweenInfo");
    // Missing attributes read as zero or empty text, and the record is still accepted. The enums
    // fall to their zero values, Colour and LinearNoClamp, and the repeat counters become 0
    // instead of the -1 of a newly built record.
    const std::unique_ptr<TweenInfo> loaded = TweenInfo::CreateFromData(bare.first_child());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->target, TweenTarget(tstring()));
    EXPECT_EQ(loaded->tweenType, TweenType::Colour);
    EXPECT_EQ(loaded->method, TweenMethod::LinearNoClamp);
    EXPECT_EQ(loaded->source_script_id, 0);
    EXPECT_EQ(loaded->trigger_line, 0);
    EXPECT_EQ(loaded->tween_reps_dest, 0);
    EXPECT_EQ(loaded->tween_reps_cur, 0);
    EXPECT_THAT(loaded->initVals, IsEmpty());
}

// SetUp replaces the inherited one and begins outside play mode, where tweens do not play out over
// time.
class TweenOutsidePlayTest : public TweenTestBase {
protected:
    void SetUp() override { Begin(false); }
};

TEST_F(TweenOutsidePlayTest, TweensLandOnTheirEndAndEndlessOnesAreDropped) {
    SetUser(L"x", Float(0));
    SetUser(L"y", Float(0));
    Tweens().pushExternalTween(VarTween(L"x", 0, 100, 1000));
    EXPECT_EQ(Number(L"x"), 100);
    // A tween without end has no value to land on, so the push leaves y at 0 and keeps the tween
    // in the list; the next update removes it. The one entry counted below is this tween, since
    // the timed one has already finished.
    Tweens().pushExternalTween(
        TweenInfo(L"y", TweenType::VarChange, TweenMethod::Linear, {DT::no_end, 0, false}, {0}, {100}, false));
    EXPECT_EQ(Number(L"y"), 0);
    EXPECT_EQ(Tweens().GetExternalTweens().size(), 1u);
    Tweens().Update(16);
    EXPECT_THAT(Tweens().GetExternalTweens(), IsEmpty());
}

}  // namespace
}  // namespace tdl::test
