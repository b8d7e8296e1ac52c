#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <pugixml.hpp>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "support/EngineRun.h"
#include "support/PlayerRun.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kWrite = test::TempProject::Where::write;
constexpr const char* kStoredFiles[] = {"SaveData/saveslot1.mcdat", "SaveData/saveslot2.mcdat",
                                        "SaveData/global0.mcdat"};
// Each kill starts a fresh instrumented player (a few seconds under the sanitizers): a dozen
// kills still land inside writes, in groups of four, each a test of its own with its own
// seed, so that the shards spread them.
constexpr int kKillGroups = 3;
constexpr int kKillsPerGroup = 4;
// The first run may wait this long for the player's first save loop (a loaded machine).
constexpr auto kFirstSaveLimit = std::chrono::seconds(60);

// Slot 1 once, then slot 2 with the global file over and over; the filler makes each
// document long enough that a kill often lands inside its write.
std::string SaveLoop() {
    return "globalvar round = 0\nvar filler = \"" + std::string(8000, 'f') +
           "\"\nsave 1\nbookmark again\nglobalvar round = round + 1\nsave 2\njump again\n";
}

// What a killed player left: every stored file it wrote, copied into the write directory of
// the checking engine and read through its load path.
class PlayerSaveKill : public testing::TestWithParam<int> {
protected:
    void CopyWhatThePlayerLeft() {
        for (const char* file : kStoredFiles) {
            if (project.Exists(file)) project.Write(file, project.Read(file), kWrite);
        }
    }

    // The killed run's slots load (replacing the checking game) and its global file is read
    // with its variables, not kept aside as unreadable.
    void ExpectEverythingLoads(int kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        CopyWhatThePlayerLeft();
        ASSERT_TRUE(project.Exists(kStoredFiles[0]));
        EXPECT_TRUE(CGameStateMgr::GetInstance().LoadSlotFile(CGameStateMgr::SlotPath(1)));
        if (project.Exists(kStoredFiles[1])) {
            EXPECT_TRUE(CGameStateMgr::GetInstance().LoadSlotFile(CGameStateMgr::SlotPath(2)));
        }
        CGameStateMgr::Recreate();
        const pugi::xml_node vars = CGameStateMgr::GetInstance().GetGlobalDoc().child("GlobalVars");
        EXPECT_TRUE(vars.find_child_by_attribute("name", "round")) << "the global file lost its variable";
        EXPECT_FALSE(project.Exists("SaveData/global0.mcdat.unreadable", kWrite));
    }

    static void Kill(int pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    test::TempProject project;
};

// The player saves in a loop and is killed at random moments (a fixed seed for each group):
// after every kill the earlier slot, the slot it was writing and the global file all load. A
// write is whole or not there; it is never cut short.
TEST_P(PlayerSaveKill, SlotsAndTheGlobalFileLoadAfterAKillAtAnyMoment) {
    test::ScriptRunner checker(project);
    test::EngineRun::WriteGame(project, "saveloop.txt", SaveLoop());

    // The first run shows how long the player takes to reach its save loop.
    const Clock::time_point started = Clock::now();
    const int first = test::StartPlayer({project.Path(""), "--headless"});
    ASSERT_GT(first, 0);
    while (!project.Exists(kStoredFiles[1]) && Clock::now() - started < kFirstSaveLimit) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    const auto toLoop = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    Kill(first);
    ASSERT_TRUE(project.Exists(kStoredFiles[1])) << "the player never reached its save loop";
    ExpectEverythingLoads(0);

    // Kills from half the start-up on, so that some land in the start-up and most in the loop.
    std::mt19937 random(59 + GetParam());
    std::uniform_int_distribution<long> delay(toLoop.count() / 2, toLoop.count() + 200);
    for (int kill = 1; kill <= kKillsPerGroup && !HasFatalFailure(); ++kill) {
        const int pid = test::StartPlayer({project.Path(""), "--headless"});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(milliseconds(delay(random)));
        Kill(pid);
        ExpectEverythingLoads(kill);
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, PlayerSaveKill, testing::Range(0, kKillGroups));

}  // namespace
}  // namespace tdl
