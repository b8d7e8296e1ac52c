#include "88.Managers/Dialog/NDialog.h"
#include "UICommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;

// A game asking through the message-box script msgbox.txt, which notes the question, waits
// for the answer and notes that it closed.
class DialogTest : public UICommandTest {
protected:
    void SetUp() override {
        Script("msgbox.txt", "note asked {{vn_msg_str}}\nwait msgboxSelect\nnote closed\n");
        UICommandTest::SetUp();
        Preload(L"msgbox.txt");
    }

    // The story asks and stops at the question.
    void Ask(const std::string& setScript = "setDialogScript msgbox.txt") {
        Script("story.txt", setScript + "\ndialog \"Really quit?\" note confirmed\nnote after\n");
        CParserMgr::Recreate();
        ASSERT_TRUE(runner->Start(L"story.txt"));
        runner->RunUntilIdle();
        ASSERT_THAT(notes, ElementsAre(L"asked Really quit?"));
        ASSERT_TRUE(NDialog::GetInstance().IsActive());
        notes.clear();
        Messages();
    }
};

TEST_F(DialogTest, TheAnswerDecidesWhetherTheTrueCommandRunsAndAlwaysClosesTheBox) {
    struct Case {
        const char* name;
        const wchar_t* answer;
        std::vector<std::wstring> notes;
    };
    const Case cases[] = {
        {"Yes", L"dialogResult yes", {L"confirmed", L"closed", L"after"}},
        {"No", L"dialogResult no", {L"closed", L"after"}},
        {"CapitalYesIsNo", L"dialogResult Yes", {L"closed", L"after"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        Ask();
        EXPECT_EQ(Run(c.answer), R::success);
        Settle();
        EXPECT_EQ(notes, c.notes);
        EXPECT_FALSE(NDialog::GetInstance().IsActive());
        EXPECT_THAT(Messages(), IsSupersetOf({L"\nNDialog::FinishImmediate",
                                              L"WAIT_MSGBOXSEL COMPLETE: RELEASING WAIT_MSGBOXSEL "}));
    }
}

// The command stays stored whatever the answer was: a yes after a no runs it.
TEST_F(DialogTest, AYesAfterTheBoxWasAnsweredNoRunsTheStoredCommand) {
    Ask();
    EXPECT_EQ(Run(L"dialogResult no"), R::success);
    Settle();
    notes.clear();
    EXPECT_EQ(Run(L"dialogResult yes"), R::success);
    Settle();
    EXPECT_THAT(notes, ElementsAre(L"confirmed"));
}

// The message-box script's own button answers; the click comes from the host's pointer.
TEST_F(DialogTest, AButtonOfTheMessageBoxScriptAnswers) {
    Script("buttonbox.txt",
           "touchableRes up.png over.png down.png\nbutton yes_btn 20 20 0 dialogResult yes\n"
           "wait msgboxSelect\nnote closed\n");
    Script("story.txt", "setDialogScript buttonbox.txt\ndialog ask note confirmed\nnote after\n");
    CParserMgr::Recreate();
    ASSERT_TRUE(runner->Start(L"story.txt"));
    runner->RunUntilIdle();
    Pointer(22, 21);
    Frame();
    LeftButton(false);
    Frame();
    LeftButton(true);
    Settle();
    EXPECT_THAT(notes, ElementsAre(L"confirmed", L"closed", L"after"));
}

// One question at a time: a second one while a box is open is not shown, answers success
// like a shown one, says nothing and its command never runs, whatever the answer to the first.
TEST_F(DialogTest, ASecondQuestionWhileOneIsOpenIsDroppedSilently) {
    Ask();
    EXPECT_EQ(Run(L"dialog other note second"), R::success);
    Settle();
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_TRUE(NDialog::GetInstance().IsActive());
    Run(L"dialogResult yes");
    Settle();
    EXPECT_THAT(notes, ElementsAre(L"confirmed", L"closed", L"after"));
}

// A box that ends at once leaves no dialog open; its command still runs on every later yes.
TEST_F(DialogTest, ABoxThatEndsAtOnceKeepsItsCommandForEveryLaterYes) {
    Script("quickbox.txt", "note shown\n");
    Script("story.txt", "setDialogScript quickbox.txt\ndialog ask note confirmed\n");
    CParserMgr::Recreate();
    ASSERT_TRUE(runner->Start(L"story.txt"));
    runner->RunUntilIdle();
    EXPECT_FALSE(NDialog::GetInstance().IsActive());
    Run(L"dialogResult yes");
    Run(L"dialogResult yes");
    runner->RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"shown", L"confirmed", L"confirmed"));
}

TEST_F(DialogTest, AScriptPathWithABlankIsOnePath) {
    Script("msg box.txt", "note spaced {{vn_msg_str}}\nwait msgboxSelect\n");
    Preload(L"msg box.txt");
    Script("story.txt", "setDialogScript \"msg box.txt\"\ndialog \"Really quit?\" note confirmed\n");
    CParserMgr::Recreate();
    ASSERT_TRUE(runner->Start(L"story.txt"));
    runner->RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"spaced Really quit?"));
    EXPECT_TRUE(NDialog::GetInstance().IsActive());
}

TEST_F(DialogTest, RefusedQuestions) {
    struct Case {
        const char* name;
        const wchar_t* setup;
        const wchar_t* line;
        R result;
        std::wstring message;
    };
    const Case cases[] = {
        {"NoMessageBox", L"setDialogScript none.txt", L"dialog ask note x", R::failed_assumed_handled,
         L"[CCommandMgr::ExecuteMessageBox] messagebox does not exist. continue"},
        {"NoMessageBoxEndGameWithMore", L"setDialogScript none.txt", L"dialog ask endGame now",
         R::failed_assumed_handled, L"[CCommandMgr::ExecuteMessageBox] messagebox does not exist. continue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(c.setup), R::success);
        EXPECT_EQ(Run(c.line), c.result);
        EXPECT_THAT(Messages(), Contains(c.message));
        EXPECT_FALSE(Core().quitRequested);
    }
    EXPECT_THAT(notes, IsEmpty());

    EXPECT_EQ(Run(L"dialog ask endGame"), R::failed_assumed_handled);
    EXPECT_THAT(Messages(), IsSupersetOf({L"[CCommandMgr::ExecuteMessageBox] messagebox does not exist, but true func "
                                          L"is endGame. allowing error to pass.",
                                          L"[ExecuteEndGame] APPLICATION MODE) endGame."}));
    EXPECT_TRUE(Core().quitRequested);
}

// The message-box script asking again is refused; leaving play mode closes the box, so the
// next question shows.
TEST_F(DialogTest, TheBoxCannotAskItselfAndLeavingPlayModeClosesIt) {
    Script("selfbox.txt", "note asked {{vn_msg_str}}\ndialog again note never\nwait msgboxSelect\n");
    Script("story.txt", "setDialogScript selfbox.txt\ndialog first note confirmed\n");
    CParserMgr::Recreate();
    ASSERT_TRUE(runner->Start(L"story.txt"));
    runner->RunUntilIdle();
    EXPECT_THAT(Messages(), Contains(L"[CCommandMgr::ExecuteMessageBox] messagebox script already running. return."));
    ASSERT_TRUE(NDialog::GetInstance().IsActive());
    Core().gameplaymode = false;
    Frame();
    EXPECT_FALSE(NDialog::GetInstance().IsActive());
    EXPECT_EQ(Run(L"dialog again note x"), R::play_mode_only);
    EXPECT_THAT(Messages(), Contains(L"Command: dialog only works in play mode."));
}

}  // namespace
}  // namespace tdl::test
