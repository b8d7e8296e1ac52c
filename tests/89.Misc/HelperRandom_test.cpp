/*
 * Checks the seeded random helpers partly by replaying them: Draws runs a second engine from the
 * same seed, and the tests compute from its raw draws what getRandomInt must return. That holds
 * only while getRandomInt takes exactly one such draw per call. The generators are shared state
 * that outlives a test, so each test seeds before it draws. The remaining tests look at
 * repetition, bounds and spread.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "89.Misc/HelperRandom.h"

namespace tdl::NHelper {
namespace {

// The draws the generator makes after seeding with `seed`: 0 to 10000, both included.
class Draws {
public:
    explicit Draws(std::uint32_t seed) : _engine(seed) {}
    int Next() { return _draw(_engine); }

private:
    std::mt19937 _engine;
    // The standard leaves the algorithm of this distribution to the library, so the expected draws
    // match only if the helper uses the same distribution type and limits.
    std::uniform_int_distribution<int> _draw{0, 10000};
};

// A draw is scaled to draw / 10000 of the range and rounded: 4999 gives 0.4999 and so 0, while
// 5000 gives exactly 0.5 and so 1.
TEST(HelperRandom, HalfwayDrawsRoundAwayFromZero) {
    seedRandomGenerators(1234);
    Draws draws(1234);
    for (int i = 0; i < 2000; ++i) {
        const int draw = draws.Next();
        ASSERT_EQ(getRandomInt(0, 1), draw >= 5000 ? 1 : 0) << "draw " << draw;
    }
}

TEST(HelperRandom, StepsAreEvenOverTheRangeFromTheLowerBound) {
    seedRandomGenerators(77);
    Draws draws(77);
    for (int i = 0; i < 1000; ++i) {
        const int draw = draws.Next();
        // The offset is rounded before the lower bound is added. An offset of 0.5 becomes 1 and
        // gives -99; rounding the sum -99.5 away from zero would give -100 instead.
        ASSERT_EQ(getRandomInt(-100, 100), -100 + static_cast<int>(std::lround(draw / 10000.0 * 200))) << draw;
    }
}

TEST(HelperRandom, SeedingRepeatsTheSequence) {
    seedRandomGenerators(5);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(getRandomInt(0, 1000000));
    seedRandomGenerators(5);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(getRandomInt(0, 1000000), first[static_cast<std::size_t>(i)]);
}

// A run that must repeat seeds once: the shuffle's generator and the C library's (which
// Lua's math.random draws from) repeat with the shared one.
TEST(HelperRandom, SeedingRepeatsEveryGenerator) {
    // The three sources take turns in a fixed order, so one generator left unseeded changes the
    // list.
    const auto draws = [] {
        std::vector<long> values;
        for (int i = 0; i < 20; ++i) {
            values.push_back(getRandomInt(0, 1000000));
            values.push_back(static_cast<long>(getShuffleIndex(1000000)));
            values.push_back(std::rand());
        }
        return values;
    };
    seedRandomGenerators(5);
    const std::vector<long> first = draws();
    seedRandomGenerators(5);
    EXPECT_EQ(draws(), first);
    seedRandomGenerators(6);
    // Another seed must change the list, or generators that ignore the seed and restart alike
    // would pass.
    EXPECT_NE(draws(), first);
}

TEST(HelperRandom, ResultsStayWithinTheBounds) {
    seedRandomGenerators(99);
    struct Case {
        const char* name;
        int a, b;
    };
    // The whole int range has a width that overflows int, and 16777217 is the first integer a
    // float cannot hold: it would round to 16777216, below the lower bound.
    const Case cases[] = {
        {"Single", 5, 5},
        {"Reversed", 10, 0},
        {"Ordered", 0, 10},
        {"WholeIntRange", INT_MIN, INT_MAX},
        {"WholeIntRangeReversed", INT_MAX, INT_MIN},
        {"LargeBoundsBeyondFloatPrecision", 16777217, 16777219},
        {"LargeSingle", 2147483647, 2147483647},
        {"NegativeLarge", INT_MIN, INT_MIN + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int lo = std::min(c.a, c.b);
        const int hi = std::max(c.a, c.b);
        for (int i = 0; i < 500; ++i) {
            const int value = getRandomInt(c.a, c.b);
            ASSERT_GE(value, lo);
            ASSERT_LE(value, hi);
        }
    }
    EXPECT_EQ(getRandomInt(5, 5), 5);
    EXPECT_EQ(getRandomInt(16777217, 16777217), 16777217);
}

TEST(HelperRandom, BothBoundOrdersDrawTheSameRangeEvenly) {
    seedRandomGenerators(2024);
    std::map<int, int> counts;
    for (int i = 0; i < 22000; ++i) ++counts[getRandomInt(i % 2 ? 10 : 0, i % 2 ? 0 : 10)];
    // This comes before the lookups by key below, because operator[] on a map inserts a missing
    // key.
    ASSERT_EQ(counts.size(), 11u);
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, 10);
    // Each inner value takes 1000 of the 10001 draws, each end about half as many.
    EXPECT_NEAR(counts[0], 1100, 150);
    EXPECT_NEAR(counts[10], 1100, 150);
    // For example, 3 comes from the draws 2500 to 3499, and 22000 * 1000 / 10001 is about 2200.
    for (int v = 1; v <= 9; ++v) EXPECT_NEAR(counts[v], 2200, 200) << v;
}

}  // namespace
}  // namespace tdl::NHelper
