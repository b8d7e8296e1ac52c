/*
 * Checks what tdKeyFree, tdKeyDown and tdKeyPressed answer for every key state in the table, and
 * which arguments they accept as a key. The fixture creates an input manager for each test and
 * writes key states straight into the data of the current frame, where the script functions find
 * them, so no real input is involved.
 */
#include "88.Managers/InputMgr/InputMgr.h"
#include "BuiltinFixture.h"

namespace tdl {
namespace {

using test::Dump;

class KeyTest : public test::BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        CInputMgr::Create();
    }
    void TearDown() override {
        CInputMgr::Destroy();
        BuiltinTest::TearDown();
    }
    // at() does not add missing names, so only a key the manager already knows can be given a
    // state.
    static void SetState(const std::wstring& key, TdlKeyState state) {
        CInputMgr::GetInstance().CurFrameData().tdlkey_states.at(key).state = state;
    }
    // The key is pasted into the call as source text, so the caller supplies the quotes.
    std::wstring Ask(const std::wstring& function, const std::wstring& key) {
        return Dump(*parser().Evaluate(function + L"(" + key + L")", false));
    }
};

// A key pressed in one frame, held over the following ones and released: what the three
// functions answer in each frame.
TEST_F(KeyTest, AnswersFollowTheKeyState) {
    // The three answers are not complements: in the first held frame all of them are false, and a
    // key that just went up already counts as free.
    struct Case {
        const char* name;
        TdlKeyState state;
        const wchar_t* free;
        const wchar_t* down;
        const wchar_t* pressed;
    } const cases[] = {
        {"Free", TdlKeyState::none, L"true", L"false", L"false"},
        {"WentDown", TdlKeyState::down, L"false", L"true", L"false"},
        {"FirstHeldFrame", TdlKeyState::pressed_start, L"false", L"false", L"false"},
        {"Held", TdlKeyState::pressed, L"false", L"false", L"true"},
        {"WentUp", TdlKeyState::up, L"true", L"false", L"false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const wchar_t* key : {L"a", L"l.click", L"f12", L"*"}) {
            SetState(key, c.state);
            const std::wstring quoted = L"\"" + std::wstring(key) + L"\"";
            EXPECT_EQ(Ask(L"tdKeyFree", quoted), c.free) << key;
            EXPECT_EQ(Ask(L"tdKeyDown", quoted), c.down) << key;
            EXPECT_EQ(Ask(L"tdKeyPressed", quoted), c.pressed) << key;
            EXPECT_EQ(Errors(), L"");
        }
    }
}

TEST_F(KeyTest, OnlyEngineKeyNamesAreKeys) {
    const test::CallCase cases[] = {
        {"LowerCaseLetter", L"tdKeyDown(\"a\")", L"false"},
        {"UpperCaseLetter", L"tdKeyDown(\"A\")", L"invalid", L"invalid input"},
        {"UnknownName", L"tdKeyFree(\"lclick\")", L"invalid", L"invalid input"},
        {"Number", L"tdKeyPressed(5)", L"invalid", L"invalid input"},
        {"NoArgument", L"tdKeyDown()", L"invalid", L"invalid input"},
        {"TwoKeys", L"tdKeyDown(\"a\", \"b\")", L"invalid", L"invalid input"},
    };
    RunCases(cases);
    // The sum is 69 and has to follow when key names are added or removed.
    EXPECT_EQ(CInputMgr::TdlKeyNames().size(), 21u + 12u + 10u + 26u);
}

// Without an input manager no key has a state.
TEST_F(KeyTest, NoKeysWithoutInputManager) {
    CInputMgr::Destroy();
    EXPECT_EQ(Ask(L"tdKeyFree", L"\"a\""), L"invalid");
    EXPECT_EQ(Errors(), L"invalid input");
    // Puts a manager back so that TearDown has one to destroy, as after the other tests.
    CInputMgr::Create();
}

}  // namespace
}  // namespace tdl
