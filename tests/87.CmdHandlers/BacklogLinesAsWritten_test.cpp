#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "00.Core/VNState/Entities.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "87.CmdHandlers/ScenePixels.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "support/ImageFiles.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;

constexpr int kWidth = 640;
constexpr int kHeight = 60;
constexpr const wchar_t* kLine = L"イルゼは「あの人は、まだ」と言った。";

// A game in IPAGothic 20 whose backlog box is 600 pixels wide, the whole window but a
// margin; the dialogue boxes stand right of the window, so that only the backlog is seen:
// `yoko` as wide, `narrow` 100 pixels wide and `tate` in vertical text, 100 pixels high
// (six characters to a column).
const std::string kSetUp =
    "touchableRes up.png over.png down.png\n"
    "textbox blog 20 10 0 600 40 gothic.ttf 20\n"
    "textLineSize blog 30\n"
    "backlogConfig blog\n"
    "textbox yoko 700 0 0 600 200 gothic.ttf 20\n"
    "textbox narrow 700 0 0 100 200 gothic.ttf 20\n"
    "textbox tate 700 0 0 200 100 gothic.ttf 20\n"
    "textDir tate vertical\n"
    "textAutoWait 0\n";

class BacklogLinesAsWrittenTest : public ParserTestBase {
protected:
    void SetUp() override {
        if (const std::string why = PrepareGothicDrawing(project, gl, kWidth, kHeight); !why.empty()) {
            GTEST_SKIP() << why;
        }
        for (const char* image : {"up.png", "over.png", "down.png"}) {
            project.Write(std::string("Data/Images/") + image,
                          Png8(16, 8, 4, std::vector<std::uint8_t>(16 * 8 * 4, 255)));
        }
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        ReleaseSceneGl();
    }

    struct Shown {
        std::vector<std::wstring> lines;
        std::optional<platform::Image> pixels;
    };
    // The backlog opened after the dialogue lines, its stored lines and what it draws.
    Shown Read(const std::string& dialogue) {
        runner.reset();
        ScriptRunner::Options options;
        options.width = kWidth;
        options.height = kHeight;
        StartMain(kSetUp + dialogue + "~\n", options).RunUntilIdle();
        NBacklog& backlog = *CoreHelper::Entities().pBacklog;
        backlog.scrollBacklog(-1, true);
        runner->Render();
        return {backlog.GetLines(), gl->ReadPixels()};
    }

    GlContext* gl = nullptr;
};

// The backlog lays a line out in its own box as the script wrote it, whatever box showed it:
// not in the vertical forms of a vertical box nor broken where its columns or a narrower
// box's lines broke, but as the same line read in a box like its own.
TEST_F(BacklogLinesAsWrittenTest, ALineShowsAsWrittenWhateverBoxShowedIt) {
    const Shown reference = Read("useTextbox yoko\n\"イルゼは「あの人は、まだ」と言った。\n");
    ASSERT_THAT(reference.lines, ElementsAre(kLine));
    ASSERT_TRUE(reference.pixels);
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth * 4; ++x) lit += reference.pixels->Row(y)[x] != 0;
    }
    ASSERT_GT(lit, 0) << "the open backlog draws the line";

    const struct {
        const char* name;
        std::string dialogue;
    } cases[] = {
        {"vertical box", "useTextbox tate\n\"イルゼは「あの人は、まだ」と言った。\n"},
        {"vertical box, continued", "useTextbox tate\n\"イルゼは「あの人は、\n-\"まだ」と言った。\n"},
        {"narrower box", "useTextbox narrow\n\"イルゼは「あの人は、まだ」と言った。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = Read(c.dialogue);
        EXPECT_THAT(shown.lines, ElementsAre(kLine)) << "one line, as written";
        ASSERT_TRUE(shown.pixels);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth * 4; ++x) differing += shown.pixels->Row(y)[x] != reference.pixels->Row(y)[x];
        }
        EXPECT_EQ(differing, 0) << "the pixels of the line read in a box like the backlog's";
    }
}

}  // namespace
}  // namespace tdl::test
