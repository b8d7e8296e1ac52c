#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "00.Core/ScriptedInput.h"
#include "Platform/Host/InputScript.h"

namespace tdl {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kKeyA = 97;

// What the host's pumps hand on from frame 1 to `frames`, by frame.
std::vector<std::vector<InputReport>> Pumped(const InputScript& script, long frames) {
    ScriptedInput input;
    std::vector<std::vector<InputReport>> byFrame;
    for (long frame = 1; frame <= frames; ++frame) {
        script.QueueFrame(frame, input);
        std::vector<InputReport>& reports = byFrame.emplace_back();
        input.Pump([&reports](const InputReport& report) { reports.push_back(report); });
    }
    return byFrame;
}

TEST(InputScript, EachEventGoesInAtItsFrameAsAHostReportsIt) {
    std::string error;
    const std::optional<InputScript> script = InputScript::Parse(
        "# clicks the choice\r\n"
        "\n"
        "2 move 480 300\r\n"
        "3 press l.click\n"
        "  4   release   l.click  \n"
        "4 key enter\n"
        "6 wheel -2\n"
        "6 press a\n",
        "route.txt", error);
    ASSERT_TRUE(script) << error;
    const auto frames = Pumped(*script, 7);
    EXPECT_THAT(frames[0], IsEmpty());
    EXPECT_THAT(frames[1], ElementsAre(InputReport::PointerPosition({480, 300})));
    EXPECT_THAT(frames[2], ElementsAre(InputReport::EngineKey(L"l.click", false)));
    EXPECT_THAT(frames[3],
                ElementsAre(InputReport::EngineKey(L"l.click", true), InputReport::PlatformKey(kEnter, false)));
    EXPECT_THAT(frames[4], ElementsAre(InputReport::PlatformKey(kEnter, true))) << "a key comes up a frame later";
    EXPECT_THAT(frames[5], ElementsAre(InputReport::EngineKey(L"wheel.down", false), InputReport::Wheel(-2),
                                       InputReport::PlatformKey(kKeyA, false)));
    EXPECT_THAT(frames[6], IsEmpty());
}

TEST(InputScript, AMalformedLineNamesTheFileTheLineAndWhatWasExpected) {
    struct Case {
        const char* name;
        const char* line;
        const char* message;
    } const cases[] = {
        {"frame zero", "0 key enter", "a line starts with a frame number of at least 1, not '0'"},
        {"frame not a number", "ten key enter", "a line starts with a frame number of at least 1, not 'ten'"},
        {"no event", "10", "an event follows the frame number: move, press, release, key or wheel"},
        {"unknown event", "10 jump 3",
         "the event after the frame number is move, press, release, key or wheel, not 'jump'"},
        // The engine takes no typed text: nothing in it would receive the event.
        {"typed text", "10 text \"name\"",
         "the event after the frame number is move, press, release, key or wheel, not 'text'"},
        {"unknown key", "10 key Enter",
         "key needs one of the engine's key names (l.click, r.click, wheel.click, enter, space, esc, up, a to z, "
         "0 to 9, f1 to f12, ...), not 'Enter'"},
        {"key missing", "10 press",
         "press needs one of the engine's key names (l.click, r.click, wheel.click, enter, space, esc, up, a to z, "
         "0 to 9, f1 to f12, ...), and the line ends there"},
        {"move with one number", "10 move 5", "move needs two whole numbers, x and y in game coordinates, not '5'"},
        {"move with a fraction", "10 move 5 2.5",
         "move needs two whole numbers, x and y in game coordinates, not '5 2.5'"},
        {"wheel of no steps", "10 wheel 0", "wheel needs a whole number of steps other than 0, up positive, not '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string("1 key a\n# next\n") + c.line + "\n", "in.txt", error));
        EXPECT_EQ(error, std::string("in.txt:3: ") + c.message);
    }
}

TEST(InputScript, AFileThatCannotBeReadIsNamed) {
    std::string error;
    EXPECT_FALSE(InputScript::Read("/nonexistent/route.txt", error));
    EXPECT_EQ(error, "the input file '/nonexistent/route.txt' cannot be read");
}

}  // namespace
}  // namespace tdl
