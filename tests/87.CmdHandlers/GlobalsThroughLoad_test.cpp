#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "87.CmdHandlers/GoingBack.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"

// A global variable is the player's, not the story's: a rollback and a load leave it with
// the value it has, whatever changed it after the rollback point or the slot was made. The
// game is played as a player plays it: keys and the window's close reported by the host
// between frames of a fixed length.

namespace tdl::test {
namespace {

constexpr std::int32_t kKeyG = 103;
// What the window host queues when the player closes the window.
constexpr int kCloseRequest = 1;

// The frames a source has to change the variable after the script reached its wait: a
// timer of 150 ms runs once in them, and not in the frame after.
constexpr int kFramesToChange = 12;

// Something that changes the global variable `v` once the point or the slot is made.
struct Source {
    const char* name;
    std::string setup;                           // lines before the point: what changes `v`
    std::string after;                           // lines after the point, before the script waits
    std::vector<InputReport> input;              // one report a frame once the script waits
    bool closeWindow = false;                    // the player closes the window once
    std::optional<std::wstring> changed = L"1";  // `v` before the rollback or the load; none: erased
};

std::vector<InputReport> Presses(std::int32_t key, int times) {
    std::vector<InputReport> reports;
    for (int i = 0; i < times; ++i) {
        reports.push_back(InputReport::PlatformKey(key, false));
        reports.push_back(InputReport::PlatformKey(key, true));
    }
    return reports;
}

const Source kSources[] = {
    {"ScriptLine", "", "globalvar v += 1\n", {}},
    {"Key", "keyDown g globalvar v += 1\n", "", Presses(kKeyG, 2), false, L"2"},
    {"RepeatingTimer", "timer t 150 repeat globalvar v += 1\n", "", {}},
    {"Event", "event close_signal after globalvar v += 1\n", "", {}, true},
    {"Lua", "", "lua tdSetGlobalVar(\"v\", \"v + 1\")\n", {}},
    {"Erased", "", "eraseVars v\n", {}, false, std::nullopt},
};

class GlobalsThroughLoadTest : public ParserTestBase {
protected:
    // Plays the source's changes after the point or the slot, then goes back to it with the
    // player's key: the values right after, before the script reads on.
    void Play(const Source& source, Back back) {
        runner.reset();
        const std::string point = back == Back::rollback ? "rollback_point\n" : "save 1\n";
        StartMain(
            "keyDown r rollback\nkeyDown l load 1\nglobalvar vn_save_time_format = \"saved\"\n"
            "globalvar v = 0\ndatavar story = 0\ntemp_globalvar passing = 0\n" +
            source.setup + point + "datavar story = 1\n" + source.after + "wait\n");
        runner->StepFrames(2);
        if (source.closeWindow) CVNLayerMgr::GetInstance().QueueSystemEvent(kCloseRequest);
        for (std::size_t i = 0; i < source.input.size(); ++i) {
            runner->Host().Input().Queue(source.input[i], static_cast<int>(i));
        }
        runner->StepFrames(kFramesToChange);
        ASSERT_EQ(runner->Var(L"v"), source.changed);
        ASSERT_EQ(runner->Var(L"story"), L"1");
        GoBack(*runner, back);
    }
};

TEST_F(GlobalsThroughLoadTest, AGlobalKeepsItsValueWhateverChangedItAndTheStoryGoesBack) {
    for (const Way& way : kWays) {
        for (const Source& source : kSources) {
            SCOPED_TRACE(std::string(way.name) + " " + source.name);
            Play(source, way.back);
            EXPECT_EQ(runner->Var(L"story"), L"0") << "the data variable goes back with the story";
            EXPECT_EQ(runner->Var(L"v"), source.changed);
            EXPECT_EQ(runner->Var(L"passing"), std::nullopt) << "a temporary variable is not kept";
        }
    }
}

// A list or a hash map changes in place: one changed after the point or the slot keeps its
// change as a variable given a new value does, and the lines read again change it again. A
// list function changes it without writing the variable, the other global variables are
// left alone, and the story's own `seen` reads the change.
TEST_F(GlobalsThroughLoadTest, AGlobalListOrHashMapChangedInPlaceKeepsItsChange) {
    struct Change {
        const char* name;
        std::string make;    // lines before the point that make the variable
        std::string change;  // the line after the point that changes it in place
        std::string read;    // the expression that reads the change
    };
    // Each its own variable: the global file keeps them from one case to the next.
    const Change changes[] = {
        {"ListElement", "globalvar a = tdCreateVarList(1, 0)\n", "globalvar a[0] += 1\n", "a[0]"},
        {"ListFunction", "globalvar b = tdCreateVarList(0)\n", "(tdListPushBack(b, 0))\n", "tdSize(b)"},
        {"HashMapEntry", "globalvar c = tdCreateVarHashMap()\nglobalvar c[\"k\"] = 0\n", "globalvar c[\"k\"] += 1\n",
         "c[\"k\"]"},
    };
    for (const Way& way : kWays) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(way.name) + " " + change.name);
            runner.reset();
            const std::string point = way.back == Back::rollback ? "rollback_point\n" : "save 1\n";
            StartMain("keyDown r rollback\nkeyDown l load 1\nglobalvar vn_save_time_format = \"saved\"\n" +
                      change.make + "datavar seen = 0\ndatavar story = 0\n" + point + "datavar story = 1\n" +
                      change.change + "datavar seen = " + change.read + "\nwait\n");
            runner->StepFrames(2);
            ASSERT_EQ(runner->Var(L"seen"), L"1");
            GoBack(*runner, way.back);
            ASSERT_EQ(runner->Var(L"story"), L"0");
            runner->RunUntilIdle();
            EXPECT_EQ(runner->Var(L"seen"), L"2") << "the change made before going back is kept";
        }
    }
}

}  // namespace
}  // namespace tdl::test
