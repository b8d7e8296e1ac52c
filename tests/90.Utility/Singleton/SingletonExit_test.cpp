/*
 * Checks the order in which singletons still held at process exit are cleaned up. The first test
 * notes plain function pointers as created or destroyed; the second uses real Singleton types
 * whose destructors leave a letter. Both run the clean-ups themselves and compare the letters
 * gathered in g_order. The list of clean-ups outlives a single case, so each case has to leave it
 * empty for the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/Singleton/SingletonExit.h"

namespace tdl::CoreUtility {
namespace {

// Never destroyed: the exit handler may run clean-ups noted here at process exit.
std::string& g_order = *new std::string;

// Each letter instantiates a function of its own, giving the separate pointers by which the steps
// below tell one holder from another.
template <char Name>
void CleanUp() {
    g_order += Name;
}

using Cleanup = void (*)();

struct Step {
    bool created;  // else destroyed
    Cleanup cleanup;
};

constexpr Step Made(Cleanup cleanup) { return {true, cleanup}; }
constexpr Step Gone(Cleanup cleanup) { return {false, cleanup}; }

TEST(SingletonExit, CleansUpTheHoldersStillHoldingNewestFirst) {
    const Cleanup a = &CleanUp<'a'>, b = &CleanUp<'b'>, c = &CleanUp<'c'>;
    // The orders read newest first. After a, b, c and a again, the first a has lost its place, so
    // b, c, a remain and run as "acb".
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* order;
    } const cases[] = {
        {"ReverseOfCreation", {Made(a), Made(b), Made(c)}, "cba"},
        {"ARecreatedOneCountsAsNew", {Made(a), Made(b), Made(c), Made(a)}, "acb"},
        {"ADestroyedOneIsLeftOut", {Made(a), Made(b), Made(c), Gone(b)}, "ca"},
        {"MadeAgainAfterDestroy", {Made(a), Made(b), Gone(a), Made(a)}, "ab"},
        {"DestroyOfNeverMade", {Made(a), Gone(c)}, "a"},
        {"NothingHeld", {Made(a), Gone(a)}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const Step& step : test.steps) {
            if (step.created) {
                NoteSingletonCreated(step.cleanup);
            } else {
                NoteSingletonDestroyed(step.cleanup);
            }
        }
        g_order.clear();
        RunSingletonExitCleanups();
        EXPECT_EQ(g_order, test.order);
        // The second run starts from an empty string, so a clean-up left on the list after the
        // first run would show its letter here.
        g_order.clear();
        RunSingletonExitCleanups();
        EXPECT_EQ(g_order, "") << "each clean-up runs once";
    }
}

// Two managers where the second uses the first: made in that order, the second goes first.
struct Log : Singleton<Log> {
    ~Log() { g_order += 'L'; }
};
struct User : Singleton<User> {
    // Writes '!' if the log is already gone, so the string shows whether the user could still have
    // reached it, not just who went first.
    ~User() { g_order += Log::Exists() ? 'U' : '!'; }
};

TEST(SingletonExit, ManagersLeftAtExitGoInReverseOfCreation) {
    const struct Case {
        const char* name;
        void (*run)();
        const char* order;
    } cases[] = {
        {"UserMadeAfterLog",
         [] {
             Log::Create();
             User::Create();
         },
         "UL"},
        // The replaced log goes at once; the new one counts as made after the user.
        {"LogReplacedWhileUserLives",
         [] {
             Log::Create();
             User::Create();
             Log::Recreate();
         },
         "LL!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_order.clear();
        c.run();
        RunSingletonExitCleanups();
        // In the second case Recreate deletes the first log (L), then the clean-ups delete the
        // newer log (L) before the user, which finds none (!).
        EXPECT_EQ(g_order, c.order);
        // Both holders must be empty again, or the next case's Create would meet a leftover
        // instance.
        EXPECT_FALSE(Log::Exists());
        EXPECT_FALSE(User::Exists());
    }
    g_order.clear();
}

}  // namespace
}  // namespace tdl::CoreUtility
