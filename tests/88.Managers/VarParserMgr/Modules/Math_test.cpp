/*
 * Checks the numeric script functions together with tdRandom and tdTimeNow. Calls with a fixed
 * answer sit in a table that RunCases works through. Random numbers are judged by how often each
 * value turns up over many seeded runs, and clock texts by their shape or against the current
 * date.
 */
#include <map>
#include <regex>

#include "89.Misc/HelperRandom.h"
#include "89.Misc/HelperTime.h"
#include "BuiltinFixture.h"

namespace tdl {
namespace {

using test::CallCase;
using test::Dump;

class MathTest : public test::BuiltinTest {};

TEST_F(MathTest, FunctionsAnswerByTheirTable) {
    // A row without a fourth text expects no error. The dump marks floats with an f, so the table
    // checks the type as well as the value: tdMax(2.0, 1) gives the integer 2, while
    // tdMath::sin(0) stays the float 0f. 16777217 is 2^24 + 1, which single precision cannot hold,
    // so rounding it gives 16777216.
    const CallCase cases[] = {
        {"MinTypeFollowsTheValue", L"tdMin(3, 1.5, 2)", L"1.5f"},
        {"MinOfFloatAndInteger", L"tdMin(0.5, 3)", L"0.5f"},
        {"MaxWholeFloatIsInteger", L"tdMax(2.0, 1)", L"2"},
        {"MaxOfOne", L"tdMax(7)", L"7"},
        {"MinOfNothing", L"tdMin()", L"invalid", L"invalid input"},
        {"MaxWithString", L"tdMax(1, \"2\")", L"invalid", L"invalid input"},

        {"RoundHalfUp", L"tdRoundToInteger(2.5)", L"3"},
        {"RoundHalfAwayFromZero", L"tdRoundToInteger(-2.5)", L"-3"},
        {"RoundInSinglePrecision", L"tdRoundToInteger(16777217)", L"16777216"},
        {"RoundString", L"tdRoundToInteger(\"2\")", L"invalid", L"invalid input"},
        {"FloorNegative", L"tdFloor(-0.5)", L"-1"},
        {"FloorPositive", L"tdFloor(2.9)", L"2"},
        {"FloorTwoArguments", L"tdFloor(1, 2)", L"invalid", L"invalid input"},

        {"Pi", L"tdMath::pi()", L"3.141592653589793f"},
        {"PiWithArgument", L"tdMath::pi(1)", L"invalid", L"invalid input"},
        {"DegreesOfPi", L"tdMath::deg(tdMath::pi())", L"180f"},
        {"RadiansOf180", L"tdMath::rad(180)", L"3.141592653589793f"},
        {"DepthToZ", L"tdMath::r_to_z(0.5)", L"50f"},
        {"ZToDepthInSinglePrecision", L"tdMath::z_to_r(100)", L"0.9999999776482582f"},
        {"AbsInteger", L"tdMath::abs(-2)", L"2"},
        {"AbsFloat", L"tdMath::abs(-2.5)", L"2.5f"},
        {"SineOfZeroIsFloat", L"tdMath::sin(0)", L"0f"},
        {"Cosine", L"tdMath::cos(0)", L"1f"},
        {"Tangent", L"tdMath::tan(0)", L"0f"},
        {"ArcSineOutsideDomain", L"tdMath::asin(2)", L"nanf"},
        {"ArcCosine", L"tdMath::acos(1)", L"0f"},
        {"ArcTangent", L"tdMath::atan(0)", L"0f"},
        {"Atan2TakesYFirst", L"tdMath::atan2(1, 0)", L"1.5707963267948966f"},
        {"Atan2OneArgument", L"tdMath::atan2(1)", L"invalid", L"invalid input"},
        {"SqrtOfNegativeIsNan", L"tdMath::sqrt(-1)", L"nanf"},
        {"SqrtOfBool", L"tdMath::sqrt(true)", L"invalid", L"invalid input"},

        {"RandomOfNothing", L"tdRandom()", L"invalid", L"invalid input"},
        {"RandomOneBound", L"tdRandom(4)", L"invalid", L"invalid input"},
        {"RandomThreeBounds", L"tdRandom(1, 6, 9)", L"invalid", L"invalid input"},
        {"RandomString", L"tdRandom(\"a\", 1)", L"invalid", L"invalid input"},
        {"RandomEqualBounds", L"tdRandom(6, 6)", L"6"},
        {"TimeNowOfNumber", L"tdTimeNow(5)", L"invalid", L"invalid input"},
    };
    RunCases(cases);
}

// With a fixed seed: both bounds come out, each half as often as a value between them;
// fractional bounds are truncated and may come in either order.
TEST_F(MathTest, RandomIntegersSpreadOverTheBounds) {
    // The shares fit an even spread that is rounded to the nearest integer. Over 1 to 5 the value
    // 1 gets only the stretch from 1 to 1.5, which is 0.5 / 4 = 0.125, while 2 gets 1.5 to 2.5,
    // which is 0.25. Bounds of 1.9 and 3.9 become 1 and 3, so the ends get 0.5 / 2 = 0.25 each.
    struct Case {
        const char* name;
        const wchar_t* call;
        std::map<int, double> shares;
    } const cases[] = {
        {"BoundsReversed", L"tdRandom(5, 1)", {{1, 0.125}, {2, 0.25}, {3, 0.25}, {4, 0.25}, {5, 0.125}}},
        {"FractionsTruncated", L"tdRandom(1.9, 3.9)", {{1, 0.25}, {2, 0.5}, {3, 0.25}}},
    };
    constexpr int kRuns = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding inside the loop makes each case independent of the draws made by the one before
        // it.
        NHelper::seedRandomGenerators(77);
        std::map<int, int> counts;
        for (int i = 0; i < kRuns; ++i) {
            const auto value = parser().Evaluate(c.call, false);
            ASSERT_EQ(value->type, Calc::TokenType::INTEGER);
            ++counts[static_cast<int>(value->number)];
        }
        // Together with the loop below this also catches a value outside the bounds: it either
        // raises the count of distinct values or takes the place of an expected one, whose count
        // then reads 0.
        ASSERT_EQ(counts.size(), c.shares.size());
        for (const auto& [value, share] : c.shares) {
            SCOPED_TRACE(value);
            // The tolerance is 8 percent of the expected count: a share of 0.125 expects 2500 of
            // the 20000 runs, give or take 200.
            EXPECT_NEAR(counts[value], share * kRuns, share * kRuns * 0.08);
        }
    }
}

TEST_F(MathTest, TimeNowFormatsTheLocalTime) {
    const auto wholeSeconds = parser().Evaluate(L"tdTimeNow(\"%S\")", false);
    // The literal of a string token includes its quotes, so the patterns have to match them too.
    // Seconds and minutes move on between calls, so only their shape is checked.
    EXPECT_TRUE(std::regex_match(wholeSeconds->literal, std::wregex(LR"("\d\d")"))) << wholeSeconds->literal;
    const auto hourMinute = parser().Evaluate(L"tdTimeNow(\"%H:%M\")", false);
    EXPECT_TRUE(std::regex_match(hourMinute->literal, std::wregex(LR"("\d\d:\d\d")"))) << hourMinute->literal;
    const std::wstring today = NHelper::getCurrentTimeString(L"%Y-%m-%d");
    EXPECT_EQ(parser().Evaluate(L"tdTimeNow(\"%Y-%m-%d\")", false)->literal, L"\"" + today + L"\"");
}

}  // namespace
}  // namespace tdl
