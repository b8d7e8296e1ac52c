#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "87.CmdHandlers/TextCommandTest.h"
#include "support/ImageFiles.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Text boxes drawn by the engine's render step with a skin of a red plate of 120 x 60.
class TextboxSkinTest : public TextCommandTest {
protected:
    void SetUp() override {
        TextCommandTest::SetUp();
        if (!gl) return;
        project.Write("Data/Images/plate.png", Png8(120, 60, 4, RedPixels(120 * 60)));
    }

    // A new engine runs `lines` and `prev` until it stops; the log it wrote.
    std::vector<std::wstring> Play(const std::string& lines) {
        runner.reset();
        results.clear();
        Begin(lines + "prev\n");
        runner->RunUntilIdle();
        return runner->Log();
    }

    // The pixels of the frame that are nearly white (the text) and nearly red (the skin).
    static int Count(const platform::Image& frame, bool red) {
        int count = 0;
        for (int y = 0; y < frame.Height(); ++y) {
            const std::uint8_t* row = frame.Row(y);
            for (int x = 0; x < frame.Width(); ++x) {
                const std::uint8_t* p = row + 4 * x;
                const bool bright = p[1] > kBright && p[2] > kBright;
                const bool dark = p[1] < kDark && p[2] < kDark;
                if (p[0] > kBright && (red ? dark : bright)) ++count;
            }
        }
        return count;
    }

    static constexpr int kBright = 200;
    static constexpr int kDark = 50;

    static std::vector<std::uint8_t> RedPixels(int count) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < count; ++i) pixels.insert(pixels.end(), {255, 0, 0, 255});
        return pixels;
    }
};

// With the box named first, that word is asked about as a picture first: a word that names no
// picture is no error and logs nothing.
TEST_F(TextboxSkinTest, ABoxNamedFirstIsTakenForTheBoxWithoutAMessage) {
    const std::vector<std::wstring> log =
        Play("textbox box2 40 20 0 100 40 mono.ttf 20\ntextboxSkin box2 plate.png -20 -7\n");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_NE(getObjWithName(L"box2_skin"), nullptr);
    EXPECT_THAT(log, Not(Contains(HasSubstr(L"loadFromStream FAILED"))));
    EXPECT_THAT(log, Not(Contains(HasSubstr(L"texture does not exist"))));
}

// The skin lies one layer below its box and follows the box's camera word. Fixed to the
// screen, box and skin are drawn only from the layer of a hundredth of the camera's far value
// up: a positive far value of 1000 keeps a box on layer 10 but not its skin on layer 9.
TEST_F(TextboxSkinTest, ASkinIsDrawnBehindItsBoxWhereItsLayerIsDrawn) {
    struct Case {
        const char* name;
        std::string lines;
        bool skinShown;
    };
    const auto box = [](const std::string& layer, const std::string& camera) {
        return "textbox box 10 10 " + layer + " 40 20 mono.ttf 10" + camera +
               " \"MMMMMMMM\"\ntextboxSkin box plate.png -5 -5\n";
    };
    const Case cases[] = {
        {"in the scene", box("10", ""), true},
        {"on the camera", box("10", " on_camera"), true},
        {"on the camera, the skin below the camera's far layer", "camera_mode 0 0.1 1000\n" + box("10", " on_camera"),
         false},
        {"on the camera, both above it", "camera_mode 0 0.1 1000\n" + box("11", " on_camera"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.lines);
        ASSERT_THAT(results, ElementsAre(0));
        runner->Render();
        const std::optional<platform::Image> frame = gl->ReadPixels();
        ASSERT_TRUE(frame);
        EXPECT_GT(Count(*frame, false), 0) << "the box's text";
        EXPECT_EQ(Count(*frame, true) > 0, c.skinShown);
    }
}

// The backlog's box is hidden until the backlog opens, and its skin with it.
TEST_F(TextboxSkinTest, TheBacklogsSkinShowsOnlyWhileTheBacklogIsOpen) {
    const std::vector<std::uint8_t> green = [] {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 8 * 8; ++i) pixels.insert(pixels.end(), {0, 255, 0, 255});
        return pixels;
    }();
    project.Write("Data/Images/button.png", Png8(8, 8, 4, green));
    Play(
        "touchableRes button.png button.png button.png\n"
        "textbox blog 20 10 10 100 60 mono.ttf 10\n"
        "textboxSkin blog plate.png -5 -5\n"
        "backlogConfig blog\n");
    ASSERT_THAT(results, ElementsAre(0));
    runner->Render();
    std::optional<platform::Image> frame = gl->ReadPixels();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Count(*frame, true), 0) << "no skin while the backlog is closed";

    CoreHelper::Entities().pBacklog->scrollBacklog(-1, true);
    runner->StepFrames(1);
    runner->Render();
    frame = gl->ReadPixels();
    ASSERT_TRUE(frame);
    EXPECT_GT(Count(*frame, true), 0) << "the skin of the open backlog";
}

}  // namespace
}  // namespace tdl::test
