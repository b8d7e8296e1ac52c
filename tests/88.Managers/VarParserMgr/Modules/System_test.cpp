/*
 * Checks the tdSystem functions, which report the state of the running engine to scripts. The
 * fixture fills the core variables and the host window with known values, and the tests compare
 * what the calls answer, then move the current line to see a setting follow it.
 */
#include "00.Core/VNState/SysVars.h"
#include "BuiltinFixture.h"
#include "support/MainParserLine.h"

namespace tdl {
namespace {

using test::CallCase;

class SystemTest : public test::BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        CoreHelper::CoreVars().inputType = 1;
        CoreHelper::CoreVars().windowMode = 3;
        CoreHelper::CoreVars().windowSize = {1920, 1080};
        CoreHelper::CoreVars().viewportSize = {1280, 720};
        // The host gets another size than the 1920 by 1080 stored above, so the answer [800, 600]
        // shows which of the two is reported.
        ASSERT_TRUE(app.SetWindowSize({800, 600}));
    }
};

TEST_F(SystemTest, ConstantsOfTheRunningEngine) {
    const CallCase cases[] = {
        {"InputType", L"tdSystem::InputType()", L"1"},
        {"WindowMode", L"tdSystem::WindowMode()", L"3"},
        {"WindowSizeAsTheHostReportsIt", L"tdSystem::WindowSize()", L"[800, 600]"},
        {"ViewportSize", L"tdSystem::ViewportSize()", L"[1280, 720]"},
        {"NotFixedWindowSize", L"tdSystem::IsFixedWindowSize()", L"false"},
        {"NotRunForever", L"tdSystem::IsRunForever()", L"false"},
        {"Desktop", L"tdSystem::IsDesktop()", L"true"},
        {"NotPausingLowerScripts", L"tdSystem::IsPausingLowerScripts()", L"false"},
    };
    RunCases(cases);
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring call = c.call;
        // Slips an argument in before the closing parenthesis, turning tdSystem::InputType() into
        // tdSystem::InputType(1), which must be refused.
        call.insert(call.size() - 1, L"1");
        EXPECT_EQ(test::Dump(*parser().Evaluate(call, false)), L"invalid");
        EXPECT_EQ(Errors(), L"invalid input");
    }
}

// Pausing is on from unique id 0, read at the current line.
TEST_F(SystemTest, PausingLowerScriptsFollowsTheCurrentLine) {
    test::MainParserLine line(5);
    auto& pausing = CoreHelper::SysVars().prevent_scripts_under_unique_id;
    pausing.setCurVal(0);
    EXPECT_EQ(test::Dump(*parser().Evaluate(L"tdSystem::IsPausingLowerScripts()", false)), L"true");
    line.Set(4);
    EXPECT_EQ(test::Dump(*parser().Evaluate(L"tdSystem::IsPausingLowerScripts()", false)), L"false");
}

}  // namespace
}  // namespace tdl
