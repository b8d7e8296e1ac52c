#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/UI/Button/NButton.h"
#include "80.Obj/UI/UIObjectHooks.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "support/AudioTest.h"
#include "support/ImageFiles.h"

namespace tdl::test {
namespace {

// A voice button of the backlog, whose visible voice line 0 is a file with a blank in its
// name; the backlog itself is stood in for by its hooks.
class BacklogVoiceButtonTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        if (IsSkipped()) return;
        project.Write("Data/Voices/my voice.wav", Constant(kRate, .5f, .5f));
        project.Write("Data/Images/up.png", Png8(1, 1, 4, {255, 0, 0, 255}));
        StartMain("wait\n");
        runner->RunUntilIdle();
        saved = UIObjectHooks::Installed().backlogVoiceLine;
        UIObjectHooks::Installed().backlogVoiceLine = [](int index) -> std::optional<BacklogVoiceLine> {
            if (index != 0) return std::nullopt;
            return BacklogVoiceLine{{L"my voice.wav"}, 0};
        };
        CoreHelper::SysVars().backlog_showing.pushCurVal() = true;
    }
    void TearDown() override { UIObjectHooks::Installed().backlogVoiceLine = saved; }

    static CommandResult Run(const std::wstring& line) {
        ParseHandler handler(line, ParseType::other_source);
        return handler.ParseLine_Actual(0, true, CommandResult::success);
    }

    std::function<std::optional<BacklogVoiceLine>(int)> saved;
};

TEST_F(BacklogVoiceButtonTest, AClickReplaysTheVoiceFileAsOneName) {
    ASSERT_EQ(Run(L"button vb up.png 0 0 0 backlogVoiceReplay 0"), CommandResult::success);
    auto* button = Find<NButton>(L"vb");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->triggerType, ButtonTrigger::backlog_voice_replay);
    ASSERT_TRUE(button->OnClickableEvent(BtnState::clicked));
    ASSERT_TRUE(StepUntilExists(L"vn_sysVoice_backlogReplay"));
    const auto player =
        getObjWithName(L"vn_sysVoice_backlogReplay")->GetAbstractState().GetComponent<CSoundPlayer>().GetPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getAudioData()->getFilepath().GetText(), L"/voices/my voice.wav");
}

// Without a voice line at its index the button takes no pointer and shows nothing.
TEST_F(BacklogVoiceButtonTest, WithoutItsVoiceLineTheButtonDoesNotReact) {
    ASSERT_EQ(Run(L"button vb up.png 0 0 0 backlogVoiceReplay 3"), CommandResult::success);
    EXPECT_FALSE(Find<NButton>(L"vb")->OnClickableEvent(BtnState::clicked));
    runner->StepFrames(3);
    EXPECT_FALSE(Exists(L"vn_sysVoice_backlogReplay"));
}

}  // namespace
}  // namespace tdl::test
