/*
 * Checks the life of an object held by Singleton: creation, replacement, destruction, and what
 * Exists answers meanwhile. Probe counts its live objects and records the answer of Exists from
 * inside its constructor and destructor; the fixture clears that record before a test and destroys
 * the object after it. Misuse that is only reported is read from the captured error channel, while
 * asking for a missing instance is expected to end the process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "90.Utility/Singleton/Singleton.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

struct Probe : CoreUtility::Singleton<Probe> {
    // SetUp does not reset this count; it returns to 0 because TearDown destroys what a test left
    // behind.
    static inline int alive = 0;
    static inline std::vector<bool> existsSeen;
    explicit Probe(int v = 0) : value(v) {
        ++alive;
        existsSeen.push_back(Probe::Exists());
    }
    ~Probe() {
        --alive;
        existsSeen.push_back(Probe::Exists());
    }
    int value;
};

class SingletonTest : public testing::Test {
protected:
    void SetUp() override { Probe::existsSeen.clear(); }
    // Also runs after tests that end with an empty holder, so it depends on Destroy doing nothing
    // there.
    void TearDown() override { Probe::Destroy(); }
};

TEST_F(SingletonTest, ExistsFollowsCreateAndDestroy) {
    EXPECT_FALSE(Probe::Exists());
    Probe::Create(3);
    EXPECT_TRUE(Probe::Exists());
    EXPECT_EQ(Probe::GetInstance().value, 3);
    Probe::Destroy();
    EXPECT_FALSE(Probe::Exists());
    EXPECT_EQ(Probe::alive, 0);
    Probe::Create(4);  // a holder can be filled again after Destroy
    EXPECT_EQ(Probe::GetInstance().value, 4);
}

TEST_F(SingletonTest, DestroyOnEmptyHolderDoesNothing) {
    Probe::Destroy();
    Probe::Destroy();
    EXPECT_FALSE(Probe::Exists());
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(SingletonTest, ExistsIsFalseInsideConstructorAndDestructor) {
    Probe::Create();
    Probe::Destroy();
    EXPECT_EQ(Probe::existsSeen, (std::vector<bool>{false, false}));
}

TEST_F(SingletonTest, SecondCreateReportsAndReplaces) {
    test::LogCapture capture;
    Probe::Create(1);
    Probe& second = Probe::Create(2);
    EXPECT_EQ(&second, &Probe::GetInstance());
    EXPECT_EQ(Probe::GetInstance().value, 2);
    EXPECT_EQ(Probe::alive, 1);  // the first one was deleted
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // this way. The line number that follows is left out of the comparison.
    EXPECT_EQ(
        capture.ErrorChannel().rfind("!_instance  file: Tandrel/Code/90.Utility/Singleton/Singleton.h  line: ", 0), 0u)
        << capture.ErrorChannel();
}

TEST_F(SingletonTest, RecreateOnEmptyHolderReportsAndStillCreates) {
    test::LogCapture capture;
    Probe::Recreate(7);
    EXPECT_EQ(Probe::GetInstance().value, 7);
    EXPECT_EQ(capture.ErrorChannel().rfind("_instance  file: ", 0), 0u) << capture.ErrorChannel();
}

TEST_F(SingletonTest, RecreateReplacesAndHidesBothWhileSwapping) {
    Probe::Create(1);
    // Drops the entry made by the first constructor, so the two left at the end come from the
    // swap: the old object's destructor and the new one's constructor.
    Probe::existsSeen.clear();
    Probe::Recreate(2);
    EXPECT_EQ(Probe::GetInstance().value, 2);
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(Probe::existsSeen, (std::vector<bool>{false, false}));
    EXPECT_TRUE(Probe::Exists());
}

// A manager whose constructor lets another thread ask for it before it is published: the
// other thread must wait for the creation rather than report the manager missing.
struct SlowProbe : CoreUtility::Singleton<SlowProbe> {
    // Static, so that the thread outlives the constructor that starts it. The test must join it,
    // because destroying a joinable std::thread ends the program.
    static inline std::thread reader;
    static inline int seen = 0;
    SlowProbe() {
        // Joining the reader here would deadlock, as it waits for this very creation to finish.
        // The sleep gives it time to ask while the constructor is still running.
        reader = std::thread([] { seen = SlowProbe::GetInstance().value; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int value = 9;
};

TEST_F(SingletonTest, GetInstanceOnAnotherThreadWaitsForACreationInProgress) {
    SlowProbe::Create();
    // The join comes before seen is read, so the reader's write is complete and visible.
    SlowProbe::reader.join();
    EXPECT_EQ(SlowProbe::seen, 9);
    SlowProbe::Destroy();
}

// EXPECT_DEATH runs the call in a child process and matches its error output, so the test program
// itself goes on.
TEST(SingletonDeathTest, GetInstanceWithoutInstanceNamesTheType) {
    EXPECT_DEATH(Probe::GetInstance(), "false  file: .*Singleton.h  line: [0-9]+   tdl::.*Probe");
}

}  // namespace
}  // namespace tdl
