/*
 * Checks the helpers that turn the words of a tween command into the parts of a tween: its
 * duration, easing method, skip condition, start and end values, and loop settings. The first
 * three read from a token list, the value helpers combine given numbers with current ones, and the
 * loop settings are stored first and picked up when the tween is completed. Tables of cases cover
 * accepted and refused words. Messages are compared after each duration case, which also clears
 * them for the next one.
 */
#include <optional>

#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperTokens.h"
#include "TweenTestBase.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Tokens = std::vector<std::wstring>;
using DT = TweenInfo::DurationType;

class TweenHelperTest : public TweenTestBase {};

TEST_F(TweenHelperTest, GetDuration) {
    struct Case {
        const char* name;
        Tokens tokens;
        std::optional<TweenInfo::Duration> duration;
        std::vector<std::wstring> messages;
    };
    // Plain numbers lose their fraction, while speeds marked "ups" keep it. A negative number
    // still yields a duration, cut to 0 and reported; a word that is no number yields none and
    // stays unreported.
    const Case cases[] = {
        {"Milliseconds", {L"move", L"a", L"1000"}, TweenInfo::Duration{DT::total_time_ms, 1000, false}, {}},
        {"FractionOfAMillisecondIsCutOff",
         {L"move", L"a", L"1.5"},
         TweenInfo::Duration{DT::total_time_ms, 1, false},
         {}},
        {"NegativeIsZero",
         {L"move", L"a", L"-5"},
         TweenInfo::Duration{DT::total_time_ms, 0, false},
         {L"duration: -5 < 0"}},
        {"UnitsPerSecond", {L"move", L"a", L"250ups"}, TweenInfo::Duration{DT::unit_per_sec, 250, false}, {}},
        {"UnitsPerSecondKeepTheFraction",
         {L"move", L"a", L"2.5ups"},
         TweenInfo::Duration{DT::unit_per_sec, 2.5, false},
         {}},
        {"NegativeSpeedIsZero",
         {L"move", L"a", L"-2.5ups"},
         TweenInfo::Duration{DT::unit_per_sec, 0, false},
         {L"duration: -2.5 < 0"}},
        {"TextAfterUpsIsIgnored", {L"move", L"a", L"3upsx"}, TweenInfo::Duration{DT::unit_per_sec, 3, false}, {}},
        {"OneFrameOnlyAsLastToken",
         {L"move", L"a", L"100", L"oneFrameOnly"},
         TweenInfo::Duration{DT::total_time_ms, 100, true},
         {}},
        {"Word", {L"move", L"a", L"slow"}, std::nullopt, {}},
        {"NoNumberBeforeUps", {L"move", L"a", L"xups"}, std::nullopt, {}},
        {"PastTheLastToken", {L"move", L"a"}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // Index 2 is the token behind the command and the name. In the last case the list ends
        // before it, which gives no duration instead of a read past the end.
        EXPECT_EQ(TweenHelper::getDuration(c.tokens, 2), c.duration) << c.name;
        EXPECT_EQ(Messages(), c.messages) << c.name;
    }
}

TEST_F(TweenHelperTest, EasingMethodTokens) {
    struct Case {
        const wchar_t* token;
        bool found;
        TweenMethod method;
    };
    // The token is a lower-case a followed by the enum value. Only the low byte of the number
    // counts: 258 is 256 + 2, the same as a2.
    const Case cases[] = {
        {L"a3", true, TweenMethod::OutQuad},  {L"a19", true, TweenMethod::InOutBounce},
        {L"a258", true, TweenMethod::InQuad},  // the low byte of 258
        {L"a", false, TweenMethod::Linear},   {L"ax", false, TweenMethod::Linear},
        {L"b3", false, TweenMethod::Linear},  {L"A3", false, TweenMethod::Linear},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TweenHelper::strToTweenMethod(c.token), std::make_pair(c.found, c.method)) << c.token;
    }
    const Tokens tokens{L"move", L"a12"};
    EXPECT_EQ(TweenHelper::getTweenMethod(tokens, 1), std::make_pair(true, TweenMethod::OutBack));
    // Index 2 lies behind the last token, which is answered like an unusable token: not found, and
    // linear.
    EXPECT_EQ(TweenHelper::getTweenMethod(tokens, 2), std::make_pair(false, TweenMethod::Linear));
}

TEST_F(TweenHelperTest, SkipNoneIsTakenFromTheEnd) {
    const Tokens tokens{L"move", L"a", L"100", L"skipNone"};
    NHelper::TokenView span(tokens);
    // A recognised word is cut off the view, so later parsing sees three tokens; the underlying
    // vector keeps all four. The second call finds "100" at the end, answers with the default and
    // cuts nothing.
    EXPECT_EQ(TweenHelper::getSkipCondition(span), TweenSkipCondition::skip_none);
    EXPECT_EQ(span.size(), 3u);
    EXPECT_EQ(TweenHelper::getSkipCondition(span), TweenSkipCondition::on_text_skip);
    EXPECT_EQ(span.size(), 3u);
}

TEST_F(TweenHelperTest, DestinationValues) {
    using TweenHelper::kCurrentValue;
    using TweenHelper::kLeaveAlone;
    EXPECT_THAT(TweenHelper::setTweenDestVals({1, 2}, {10, 20}, false), ElementsAre(10, 20));
    // Relative values are added channel by channel: 1 + 10 and 2 + 20.
    EXPECT_THAT(TweenHelper::setTweenDestVals({1, 2}, {10, 20}, true), ElementsAre(11, 22));
    // A length mismatch keeps the initial values: the tween changes nothing.
    EXPECT_THAT(TweenHelper::setTweenDestVals({1, 2}, {10}, true), ElementsAre(1, 2));
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("initvals.size() == destvals_origin.size()")));

    std::vector<float> init{kCurrentValue, 5, 5};
    std::vector<float> dest{10, kCurrentValue, kLeaveAlone};
    // Markers are resolved before the relative sum. The first start becomes the current 100, so
    // its end is 100 + 10 = 110. The second end is the current 200 itself, not 5 + 200, and the
    // value to be left alone passes through unchanged.
    TweenHelper::setTweenInitDestVals(init, dest, true, {100, 200, 300});
    EXPECT_THAT(init, ElementsAre(100, 5, 5));
    EXPECT_THAT(dest, ElementsAre(110, 200, kLeaveAlone));
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
}

TEST_F(TweenHelperTest, PendingLoopSettingsReachTheTween) {
    struct Case {
        const char* name;
        TweenPlayType playType;
        int repetitions;
        int repsDest;
        int repsCur;
    };
    const Case cases[] = {
        {"Loop", TweenPlayType::loop, 3, 3, 0},
        {"BackAndForthCountsEachDirection", TweenPlayType::back_and_forth, 3, 6, 0},
        {"OncePlaysOnce", TweenPlayType::once, 3, -1, 0},
        {"NegativeCountLeavesTheRecord", TweenPlayType::loop, -1, -1, -1},
    };
    for (const Case& c : cases) {
        TweenInfo tween = VarTween(L"x", 0, 1, 100);
        TweenHelper::setPendingLoopInfo(c.playType, c.repetitions);
        // The tween takes its loop command from the line being parsed, so the call has to run
        // inside a parse line.
        ParseHandler::RunWithCurParseLine(L"varChange2 x 1 100", [&] { TweenHelper::setTweenLoopInfo(tween); });
        EXPECT_EQ(tween.tween_play_type, c.playType) << c.name;
        // A back-and-forth repetition is two passes, so 3 becomes 6. A tween played once gets no
        // count, and a negative count leaves both counters at -1.
        EXPECT_EQ(tween.getTweenRepsDest(), c.repsDest) << c.name;
        EXPECT_EQ(tween.tween_reps_cur, c.repsCur) << c.name;
        EXPECT_EQ(tween.tween_loop_cmd, L"varChange2 x 1 100") << c.name;
    }
    // The pending settings outlive the loop's tweens, so they are set back to a single play for
    // whatever runs next.
    TweenHelper::setPendingLoopInfo(TweenPlayType::once, -1);
}

}  // namespace
}  // namespace tdl::test
