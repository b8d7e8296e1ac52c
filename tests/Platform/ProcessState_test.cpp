/*
 * Checks that ProcessState hands out one value per type, destroys them newest first on Reset, and
 * can make one value while making another. Destructors log to a shared list, which shows the
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Memory/ProcessState.h"

namespace tdl::platform {
namespace {

std::vector<std::string>& Destroyed() {
    static std::vector<std::string> names;
    return names;
}

struct First {
    ~First() { Destroyed().push_back("first"); }
    int value = 0;
};

struct Second {
    ~Second() { Destroyed().push_back("second"); }
    int value = 0;
};

// Made while the holder makes another value.
struct Nested {
    First& first = ProcessState::Get<First>();
};

TEST(ProcessState, OneValuePerTypeUntilResetThenAFreshOne) {
    ProcessState::Reset();
    // Cleared after Reset, since destroying values left by an earlier test may itself add names
    // here.
    Destroyed().clear();
    ProcessState::Get<First>().value = 1;
    ProcessState::Get<Second>().value = 2;
    EXPECT_EQ(ProcessState::Get<First>().value, 1);
    EXPECT_EQ(ProcessState::Get<Second>().value, 2);
    EXPECT_EQ(&ProcessState::Get<First>(), &ProcessState::Get<First>());

    ProcessState::Reset();
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"second", "first"})) << "the newest goes first";
    EXPECT_EQ(ProcessState::Get<First>().value, 0);
    EXPECT_EQ(ProcessState::Get<Second>().value, 0);
}

TEST(ProcessState, AValueMayAskForAnotherWhileItIsMade) {
    ProcessState::Reset();
    // The two arguments may be evaluated in either order, so First is made inside Nested or before
    // it; both must give the same object.
    EXPECT_EQ(&ProcessState::Get<Nested>().first, &ProcessState::Get<First>());
}

}  // namespace
}  // namespace tdl::platform
