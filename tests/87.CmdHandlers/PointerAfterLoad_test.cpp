#include "87.CmdHandlers/ScenePixels.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "UICommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::ElementsAre;

constexpr int kAfterEvent = 1;

// The UI commands' game with a picture for the cursor. After a load or a rollback its event line
// draws again and unlocks input, as the guide's games do.
class PointerAfterLoadTest : public UICommandTest {
protected:
    void SetUp() override {
        UICommandTest::SetUp();
        Image("pointer.png", kPointerSize, kPointerSize, kYellow);
        for (const wchar_t* event : {L"load", L"rollback"}) {
            CVNLayerMgr::GetInstance().SetEventCommand(event, kAfterEvent, L"allowRender true | inputLock false");
        }
    }

    // The pointer comes to rest at (x, y); then the story is kept as the case keeps it, moves
    // on, and goes back. No pointer report comes in between.
    void RestAndGoBack(const std::string& how, int x, int y) {
        Pointer(x, y);
        Frame();
        if (how == "load") {
            ASSERT_EQ(Run(L"save 1"), R::success);
            Run(L"datavar later = 1");
            ASSERT_EQ(Run(L"load 1"), R::success);
        } else {
            ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_resting"), {false, 0, 0, true}));
            Run(L"datavar later = 1");
            ASSERT_EQ(Run(L"rollback_point"), R::success);
            ASSERT_EQ(Run(L"rollback"), R::success);
        }
        Frame();
        ASSERT_EQ(Var(L"later"), std::nullopt) << "the story went back";
    }
    std::optional<std::wstring> Var(const wchar_t* name) { return runner->Var(name); }

    static constexpr int kPointerSize = 8;
    static constexpr Rgba kYellow{255, 255, 0, 255};
};

const char* const kWaysBack[] = {"load", "rollback"};

// A button under the resting pointer hovers again after the story went back, so a click
// without a move is taken; the script sees the pointer where it is.
TEST_F(PointerAfterLoadTest, AChoiceUnderTheRestingPointerTakesTheClick) {
    for (const char* how : kWaysBack) {
        SCOPED_TRACE(how);
        notes.clear();
        ASSERT_EQ(Run(L"touchableRes up.png over.png down.png touch.wav click.wav"), R::success);
        ASSERT_EQ(Run(L"button choice 20 20 0 note taken"), R::success);
        RestAndGoBack(how, 22, 21);
        EXPECT_EQ(Var(L"vn_mouse_x"), L"22");
        EXPECT_EQ(Var(L"vn_mouse_y"), L"21");
        EXPECT_EQ(Var(L"vn_mouse_delta_x"), L"0");

        LeftButton(false);
        Frame();
        LeftButton(true);
        Frame();
        EXPECT_THAT(notes, ElementsAre(L"taken"));
    }
}

// The cursor's picture is drawn centred on the resting pointer, not at the window's corner.
TEST_F(PointerAfterLoadTest, TheCursorIsDrawnWhereThePointerRests) {
    GlContext* gl = GlContext::Shared();
    if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    gl->UseWindowTarget(64, 48);
    ASSERT_EQ(Run(L"mouseCursor pointer.png"), R::success);
    for (const char* how : kWaysBack) {
        SCOPED_TRACE(how);
        RestAndGoBack(how, 40, 30);
        const ScenePixel yellow{kYellow[0], kYellow[1], kYellow[2], kYellow[3]};
        EXPECT_EQ(SceneAt(*runner, *gl, 40, 30), yellow);
        EXPECT_NE(SceneAt(*runner, *gl, 1, 1), yellow);
    }
    runner.reset();
    ReleaseSceneGl();
}

}  // namespace
}  // namespace tdl::test
