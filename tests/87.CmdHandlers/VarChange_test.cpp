/*
 * Drives varChange and varChange2, which move a number variable to a target over time, and checks
 * its value, type, log and tween count at chosen frames. Tests of refused or instant lines call
 * Begin and then Run one line; timed ones go through RunScript, which starts a script and steps
 * the frame in which the tween is made. From there the elapsed time after n more frames is 1 + 16
 * * (n - 1) ms. Messages hands over the log and empties it, so tests also call it just to drop
 * earlier lines.
 */
#include <fmt/xchar.h>

#include "88.Managers/TweenMgr/TweenMgr.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "VarCommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::ElementsAre;
using testing::IsEmpty;

// Frames of 16 ms: a tween started in one frame counts 1 ms in the next, then 16 per frame.
class VarChangeTest : public VarCommandTest {
protected:
    // Left empty so that a test picks its own start, Begin for single command lines or RunScript
    // for a script; the inherited version would already have started an empty one.
    void SetUp() override {}

    void RunScript(const std::string& text) {
        ScriptRunner::Options options;
        options.frameMs = 16;
        StartMain(text, options);
        runner->StepFrames(1);
    }

    static std::size_t RunningTweens() { return CTweenMgr::GetInstance().GetExternalTweens().size(); }

    // The end log of the one running variable tween after `real` ms.
    static std::wstring Fin(double real) {
        // Reads the front tween, so one must be running: tests take this text before the step that
        // ends it.
        const TweenInfo& tween = CTweenMgr::GetInstance().GetExternalTweens().front();
        return fmt::format(
            L"[CTweenMgr::execTween] fin. name:{}, wanted-duration:1000ms, real-duration:{}ms, "
            L"triggerLine:{} (tweenType:24)",
            tween.getTargetName(), real, tween.trigger_line);
    }
};

TEST_F(VarChangeTest, RefusedLines) {
    Begin();
    SetUser(L"hp", Int(100), VNVarRange::DATA);
    SetUser(L"s", Str(L"text"), VNVarRange::DATA);
    struct Case {
        const char* name;
        const wchar_t* line;
        CommandResult result;
        std::vector<std::wstring> messages;
    };
    // Each row must leave hp and s as they were and no tween behind, which the checks after the
    // loop confirm for all rows together.
    const Case cases[] = {
        {"ValueIsNoNumber",
         L"varChange hp x 1000",
         R::invalid_tokens,
         {L"Command: varChange error. invalid tokens: varChange hp x 1000"}},
        {"NoSuchVariable", L"varChange nosuch 0 1000", R::failed, {L"var: 'nosuch' does not exist"}},
        {"StringVariable", L"varChange s 0 1000", R::failed, {L"var: 's' type is not a number"}},
        {"StringVariableRelative", L"varChange2 s 10 1000", R::failed, {L"var: 's' type is not a number"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.result) << c.name;
        EXPECT_EQ(Messages(), c.messages) << c.name;
    }
    EXPECT_EQ(Value(L"hp"), L"100");
    EXPECT_EQ(Value(L"s"), L"\"text\"");
    EXPECT_EQ(RunningTweens(), 0u);
}

TEST_F(VarChangeTest, WithoutADurationTheVariableLandsAtOnce) {
    Begin();
    SetUser(L"hp", Int(100), VNVarRange::DATA);
    EXPECT_EQ(Run(L"varChange \"hp\" 5"), CommandResult::success);
    EXPECT_EQ(Value(L"hp"), L"5");
    EXPECT_EQ(RunningTweens(), 0u);
}

TEST_F(VarChangeTest, AnIntegerMovesTowardsTheValueInWholeNumbers) {
    RunScript("datavar hp = 100\nvarChange hp 0 1000\n");
    EXPECT_EQ(Value(L"hp"), L"100");
    // 1 + 31 * 16 = 497 ms, and 100 * (1 - 0.497) = 50.3 is cut to 50 because the variable stays
    // an integer.
    runner->StepFrames(32);  // 497 ms: 50.3
    EXPECT_EQ(Find(L"hp")->value->number, 50);
    EXPECT_EQ(TypeOf(L"hp"), Calc::GetTypeName(Calc::TokenType::INTEGER));
    runner->StepFrames(31);  // 993 ms: 0.7, still on its way
    // Cut, not rounded: 0.7 would round to 1.
    EXPECT_EQ(Find(L"hp")->value->number, 0);
    EXPECT_EQ(RunningTweens(), 1u);
    // The next frame makes 993 + 16 = 1009 ms, the first time past 1000, and the log gives that
    // real time beside the wanted one.
    const std::wstring fin = Fin(1009);
    Messages();
    runner->StepFrames(1);
    EXPECT_EQ(Value(L"hp"), L"0");
    EXPECT_EQ(TypeOf(L"hp"), Calc::GetTypeName(Calc::TokenType::INTEGER));
    EXPECT_EQ(RunningTweens(), 0u);
    EXPECT_THAT(Messages(), ElementsAre(fin));
}

TEST_F(VarChangeTest, TheRelativeFormAddsToTheValue) {
    RunScript("datavar hp = 100\nvarChange2 hp 10 1000\n");
    runner->StepFrames(32);
    // 100 + 10 * 0.497 = 104.97, again cut down.
    EXPECT_EQ(Find(L"hp")->value->number, 104);
    runner->StepFrames(32);
    EXPECT_EQ(Value(L"hp"), L"110");
    EXPECT_EQ(RunningTweens(), 0u);
}

TEST_F(VarChangeTest, AScriptLocalFloatWithAnEasing) {
    RunScript("var f = 1.5\nvarChange f 0 1000 a2\n");
    runner->StepFrames(32);  // 497 ms: InQuad gives 0.247009
    EXPECT_EQ(TypeOf(L"f"), Calc::GetTypeName(Calc::TokenType::FLOAT));
    EXPECT_NEAR(Find(L"f")->value->number, 1.5 - 1.5 * 0.497 * 0.497, 1e-6);
    runner->StepFrames(32);
    EXPECT_EQ(Value(L"f"), L"0f");
    // The name was script-local, so the tween must not have made a user variable of it.
    EXPECT_EQ(Sys().userVars.getCurVal(true).count(L"f"), 0u);
}

TEST_F(VarChangeTest, AVariableDeletedMidWayEndsTheTween) {
    RunScript("datavar hp = 100\nvarChange hp 0 1000\n");
    runner->StepFrames(10);  // 145 ms
    const std::wstring fin = Fin(161);
    Messages();
    EXPECT_EQ(Run(L"eraseVars hp"), CommandResult::success);
    runner->StepFrames(1);
    // The tween finds its variable gone at 145 + 16 = 161 ms, well before 1000, and still closes
    // with its fin line; the silent frame after it shows that the error does not repeat.
    EXPECT_THAT(Messages(), ElementsAre(L"var: 'hp' does not exist", fin));
    EXPECT_EQ(RunningTweens(), 0u);
    runner->StepFrames(1);
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(VarChangeTest, ASyncLineWaitsForTheTween) {
    RunScript("datavar hp = 100\n.varChange hp 0 100\nnote after\n");
    EXPECT_EQ(runner->MainParser().getParserState(), ParserState::WAIT_CMDFIN);
    EXPECT_THAT(Messages(), testing::Contains(L"sync tween on: 'hp'"));
    EXPECT_THAT(notes, IsEmpty());
    // 1 + 6 * 16 = 97 ms is just short of the 100 asked for; the eighth frame makes 113, which
    // lands the value and lets the script go on.
    runner->StepFrames(7);  // 97 ms
    EXPECT_THAT(notes, IsEmpty());
    runner->StepFrames(1);
    EXPECT_THAT(notes, ElementsAre(L"after"));
    EXPECT_EQ(Value(L"hp"), L"0");
    EXPECT_THAT(Messages(),
                testing::Contains(L"[CTweenMgr::execTween] SYNC_EXEC COMPLETE. name: 'hp', duration: 113ms"));
}

TEST_F(VarChangeTest, ASyncLineWhoseTweenEndsAtOnceDoesNotWait) {
    RunScript("datavar hp = 100\n.varChange hp 5\nnote after\n");
    // Without a duration there is nothing to wait for, so RunScript's single frame already reaches
    // the note line.
    EXPECT_THAT(notes, ElementsAre(L"after"));
    EXPECT_EQ(Value(L"hp"), L"5");
}

}  // namespace
}  // namespace tdl::test
