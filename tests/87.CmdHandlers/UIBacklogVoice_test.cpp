#include <gmock/gmock.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/InputReport.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "80.Obj/UI/Button/NButton.h"
#include "80.Obj/UI/Trackbar/NTrackbar.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/TextCommandTest.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "support/AudioTest.h"
#include "support/ImageFiles.h"

namespace tdl::test {
namespace {

// A running game whose backlog shows in "blbox" (Sans Mono 20, 30-pixel rows, three rows
// high) with voice buttons of 16 x 8 pixels placed 40 pixels right of the box's left edge;
// the dialogue box "box" has shown "Hello" with the voice "my voice.wav", a file with a
// blank in its name. The pointer is the host's, in the 64 x 48 game.
class BacklogVoiceButtonTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        if (IsSkipped()) return;
        if (const std::string why = PrepareTextDrawing(project, gl, 64, 48); !why.empty()) GTEST_SKIP() << why;
        project.Write("Data/Voices/my voice.wav", Constant(kRate, .5f, .5f));
        for (const char* image : {"up.png", "over.png", "down.png"}) {
            project.Write(std::string("Data/Images/") + image,
                          Png8(16, 8, 4, std::vector<std::uint8_t>(16 * 8 * 4, 255)));
        }
        StartMain(
            "touchableRes up.png over.png down.png\n"
            "textbox blbox 0 0 0 400 100 mono.ttf 20\n"
            "textLineSize blbox 30\n"
            "backlogVoiceOffset 40 0\n"
            "backlogConfig blbox\n"
            "textbox box 0 0 0 400 100 mono.ttf 20\n"
            "useTextbox box\n"
            "voice v \"my voice.wav\"\n"
            "\"Hello\n"
            "wait\n");
        runner->RunUntilIdle();
        ASSERT_TRUE(Exists(L"v"));
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    static NBacklog& Backlog() { return *CoreHelper::Entities().pBacklog; }
    static CTransform& TransformOf(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<CTransform>();
    }
    static CommandResult Run(const std::wstring& line) {
        ParseHandler handler(line, ParseType::other_source);
        return handler.ParseLine_Actual(0, true, CommandResult::success);
    }
    void Click(int x, int y) {
        runner->Host().Input().Queue(InputReport::PointerPosition({x, y}));
        runner->StepFrames(1);
        runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", false));
        runner->StepFrames(1);
        runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", true));
        runner->StepFrames(1);
    }

    GlContext* gl = nullptr;
};

TEST_F(BacklogVoiceButtonTest, AViewHasOneVoiceButtonPerRowInFrontOfTheBox) {
    EXPECT_EQ(Backlog().GetRowsPerView(), 3);
    for (const wchar_t* name : {L"~vn_backlog_btn0", L"~vn_backlog_btn1", L"~vn_backlog_btn2"}) {
        auto* button = Find<NButton>(name);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->triggerType, ButtonTrigger::backlog_voice_replay);
        EXPECT_EQ(button->GetState().GetComponent<CTransform>().GetR(), 1.f);
    }
    EXPECT_FALSE(Exists(L"~vn_backlog_btn3"));
    ASSERT_EQ(Backlog().GetLines().size(), 1u);
    EXPECT_EQ(Backlog().GetVoices().at(0).file, L"my voice.wav");
}

// A closed backlog's buttons take no pointer; open, the button of the voiced row stands
// left of the row's bottom, moved by the offset, fades with the box, and a click replays
// the voice from its file whole, in place of the voices playing.
TEST_F(BacklogVoiceButtonTest, AClickOnTheVoicedRowReplaysItsFileAsOneName) {
    Click(30, 25);
    EXPECT_FALSE(Exists(L"vn_sysVoice_backlogReplay")) << "the backlog is closed";

    Backlog().scrollBacklog(-1, true);
    CColour& box = getObjWithName(L"blbox")->GetAbstractState().GetComponent<CColour>();
    box.SetColour({255, 255, 255, 128});
    runner->StepFrames(1);
    EXPECT_EQ(TransformOf(L"~vn_backlog_btn0").GetXY(), (CoreMath::Vector2<float>{0 - 16 + 40, 30 - 8}));
    EXPECT_EQ(Find<NButton>(L"~vn_backlog_btn0")->GetState().GetComponent<CColour>().GetColour().a, 128.f);
    EXPECT_FALSE(Find<NButton>(L"~vn_backlog_btn1")->OnClickableEvent(BtnState::clicked)) << "no voice on row 1";

    box.SetColour({255, 255, 255, 255});
    runner->StepFrames(1);
    Click(30, 25);
    ASSERT_TRUE(StepUntilExists(L"vn_sysVoice_backlogReplay"));
    const auto player =
        getObjWithName(L"vn_sysVoice_backlogReplay")->GetAbstractState().GetComponent<CSoundPlayer>().GetPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getAudioData()->getFilepath().GetText(), L"/voices/my voice.wav");
    EXPECT_TRUE(StepUntil([] { return !Exists(L"v"); })) << "the voice playing went";
    EXPECT_EQ(Backlog().GetVoices().size(), 1u) << "a replay is not logged again";
}

// A scroll bar on "vn_backlog_pos" moves the view, and the view places its ball.
TEST_F(BacklogVoiceButtonTest, AScrollBarOnTheBacklogPositionMovesTheView) {
    ASSERT_EQ(Run(L"backlogAddLineCont \"\\n1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\""), CommandResult::success);
    ASSERT_EQ(Backlog().GetLines().size(), 10u);
    Backlog().scrollBacklog(-1, true);
    ASSERT_EQ(Run(L"trackbar sb 10 40 0 horizontal 40 vn_backlog_pos 0 1"), CommandResult::success);
    auto* bar = Find<NTrackbar>(L"sb");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Ball()->GetAbstractState().GetComponent<CTransform>().GetXY().x, 40.f - 8.f) << "at the end";

    runner->Host().Input().Queue(InputReport::PointerPosition({50, 41}));
    runner->StepFrames(1);
    runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", false));
    runner->StepFrames(1);
    runner->Host().Input().Queue(InputReport::PointerPosition({10, 41}));
    runner->StepFrames(1);
    EXPECT_EQ(Backlog().GetScrollPosition(), 0.f) << "dragged to the start";
    runner->Host().Input().Queue(InputReport::PointerPosition({30, 41}));
    runner->StepFrames(1);
    EXPECT_FLOAT_EQ(Backlog().GetScrollPosition(), 3.f / 7.f);
    runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", true));
    runner->StepFrames(1);
}

}  // namespace
}  // namespace tdl::test
