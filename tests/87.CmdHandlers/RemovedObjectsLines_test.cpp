#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "00.Core/ScriptedInput.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "support/AudioTest.h"
#include "support/ImageFiles.h"

// A line an object queued runs after the frame, and only if no script removed the object
// before it runs; an object that ends itself with its line (a one-shot timer, a sound
// checker) ends first and its line still runs. Played through the engine at fixed frames,
// for every kind of object that queues a line: each first plays without a removal, which
// shows the frame its line runs in, then with the object removed by the script in that frame.

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A kind of object named `x` whose line is `fired`; what sets it off once the script watches;
// and the command of the script that removes it.
struct Kind {
    const char* name;
    std::string lines;
    enum class Trigger : std::uint8_t { none, click, key } trigger = Trigger::none;
    bool endsItself = false;  // its line ends it: the line finds it gone
    std::string removal = "fadeout x 0";
    bool needsAudio = false;
    bool object = true;  // the kind is an object named `x`
    // Its line is queued after the scripts have read in the frame: the removal is a line of
    // the frame's queue before it, as a timer's would be.
    bool queuedLate = false;
};

const Kind kKinds[] = {
    {"OneShotTimer", "timer x 100 fired", Kind::Trigger::none, true},
    {"RepeatingTimer", "timer x 100 repeat fired"},
    {"Checker", "varChecker x \"tick\" fired"},
    {"SoundChecker", "bgm m theme.wav repeat\nsoundChecker x m 100 fired", Kind::Trigger::none, true, "fadeout x 0",
     true},
    {"Button", "button x up.png 0 0 0 fired", Kind::Trigger::click},
    {"QueuedCommand", "empty x 0 0 0\ntweenListAdd x 100 fired"},
    {"Collision", "onCollisionStart ga gb \"fired\"\ncolliderRect x ga 0 0 10 10\ncolliderRect y gb 2 0 10 10"},
    // A key's binding is no object: the script removes the binding.
    {"Key", "keyDown enter fired", Kind::Trigger::key, false, "keyTriggerReset", false, false},
    // The loop's script starts from the loop's fixed step, its first line with it.
    {"StateLoop", "empty x 0 0 0\nstateLoop x loop.txt st_ idle", Kind::Trigger::none, false, "fadeout x 0", false,
     true, true},
};

constexpr int kFrames = 40;
constexpr int kTriggerFrame = 10;
constexpr std::int32_t kReturn = 13;

class RemovedObjectsLinesTest : public AudioTest {
protected:
    // Every kind plays, with the loopback device for the sound checker where there is one.
    void SetUp() override {
        project.Write("Data/Images/up.png", Png8(16, 8, 4, std::vector<std::uint8_t>(16 * 8 * 4, 255)));
        project.Write("Data/Scripts/loop.txt", "bookmark st_idle\nfired\nwait\n");
        project.Write("Data/BGM/theme.wav", Constant(kRate, .5f, .5f));
    }

    // What a play of a kind left: the frame its line ran in (0: it never ran), and for each
    // run whether `x` was there.
    struct Outcome {
        int frame = 0;
        std::vector<bool> found;
    };

    // Plays the kind, armed to remove `x` in frame `removeAt` (0: never): the script watches
    // in every frame, and removes it in the frame it is armed for; a kind queued late is
    // removed by a line queued before the frame.
    Outcome Play(const Kind& kind, int removeAt) {
        runner.reset();
        // Armed from the script's first frame on when that is the frame: the script does not set it.
        Engine().SetVar(L"armed", VNVar(0.0f, VNVarRange::DATA));
        StartMain(kind.lines + "\nbookmark watch\nif (armed == 1) datavar armed = 2 | " + kind.removal +
                  "\nwait 1\njump watch\n");
        Outcome outcome;
        runner->AddCommand(L"fired", [&outcome](const ParseInfo&) {
            outcome.found.push_back(Exists(L"x"));
            return CommandResult::success;
        });
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (frame == removeAt && kind.queuedLate) {
                ParseHandler removal(std::wstring(kind.removal.begin(), kind.removal.end()), ParseType::other_source);
                ParseHandler::DispatchLineOnBaseParser(removal);
            } else if (frame == removeAt) {
                runner->SetVar(L"armed", VNVar(1.0f, VNVarRange::DATA));
            }
            if (frame == kTriggerFrame) Trigger(kind.trigger);
            const std::size_t before = outcome.found.size();
            runner->StepFrames(1);
            if (outcome.found.size() > before && outcome.frame == 0) outcome.frame = frame;
        }
        return outcome;
    }

    void Trigger(Kind::Trigger trigger) {
        ScriptedInput& input = runner->Host().Input();
        switch (trigger) {
            case Kind::Trigger::none: return;
            case Kind::Trigger::click:
                input.Queue(InputReport::PointerPosition({4, 4}));
                input.Queue(InputReport::EngineKey(L"l.click", false), 2);
                input.Queue(InputReport::EngineKey(L"l.click", true), 4);
                return;
            case Kind::Trigger::key:
                input.Queue(InputReport::PlatformKey(kReturn, false));
                input.Queue(InputReport::PlatformKey(kReturn, true), 2);
                return;
        }
    }
};

TEST_F(RemovedObjectsLinesTest, ALineRunsOnlyIfNoScriptRemovedItsObjectBeforeIt) {
    bool skipped = false;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        if (kind.needsAudio && !audio.IsOpen()) {
            skipped = true;
            continue;
        }
        const Outcome kept = Play(kind, 0);
        ASSERT_GT(kept.frame, 0) << "the line never ran";
        ASSERT_FALSE(kept.found.empty());
        EXPECT_EQ(kept.found.front(), kind.object && !kind.endsItself) << "an object that ends itself is gone";
        if (kind.endsItself) EXPECT_THAT(kept.found, ElementsAre(false)) << "its line ran once";

        const Outcome removed = Play(kind, kept.frame);
        EXPECT_THAT(removed.found, IsEmpty()) << "removed in frame " << kept.frame << ", its line ran";
    }
    if (skipped) GTEST_SKIP() << "the OpenAL loopback device is not available: the sound checker did not play";
}

}  // namespace
}  // namespace tdl::test
