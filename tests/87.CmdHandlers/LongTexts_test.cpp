#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "87.CmdHandlers/GoingBack.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/GameStateMgr/RollbackDocument.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "support/BytesInUse.h"

// Long texts in the variables of a script: an assignment shares the text it copies (a plain
// value is never changed in place), a rollback point holds it as it is, and a rollback gives
// every variable the very text it had; a load gives the same text back from the slot. A slot
// or a rollback point of more text than a save holds is refused before it is built. The game
// is played as a player plays it: its own lines make and copy the texts, and keys go back.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

// The lines that make `name` a text of 8 * 2^doublings characters, "abcdefgh" repeated.
std::string MakeText(const std::string& name, int doublings) {
    std::string lines = "var " + name + " = \"abcdefgh\"\n";
    for (int i = 0; i < doublings; ++i) lines += "var " + name + " += " + name + "\n";
    return lines;
}

std::wstring Text(int doublings) {
    std::wstring text;
    for (int i = 0; i < (1 << doublings); ++i) text += L"abcdefgh";
    return text;
}

// Each way a script copies the text `a` into a variable of its own.
struct Copy {
    const char* name;
    std::string line;
    const wchar_t* variable;
    bool kept;  // kept through going back (false: a temporary variable, which a load ends)
};

const Copy kCopies[] = {
    {"Var", "var b = a\n", L"b", true},
    {"DataVar", "datavar c = a\n", L"c", true},
    {"GlobalVar", "globalvar g = a\n", L"g", true},
    {"TempGlobalVar", "temp_globalvar t = a\n", L"t", false},
    {"LuaVar", "lua tdSetVar(\"d\", \"a\")\n", L"d", true},
    {"LuaDataVar", "lua tdSetDataVar(\"e\", \"a\")\n", L"e", true},
    {"LuaGlobalVar", "lua tdSetGlobalVar(\"f\", \"a\")\n", L"f", true},
};

class LongTextsTest : public ParserTestBase {
protected:
    // The value of the variable the script sees (script-local first); null when none.
    static const Calc::Token* Value(const std::wstring& name) {
        const Parser::Vars& locals = Mgr().MainParser()->Variables.getCurVal(true);
        if (const auto found = locals.find(name); found != locals.end()) return found->second.value.get();
        const SysVars::UserVars& users = Sys().userVars.getCurVal(true);
        if (const auto found = users.find(name); found != users.end()) return found->second.value.get();
        return nullptr;
    }
    static std::wstring TextOf(const std::wstring& name) {
        const Calc::Token* value = Value(name);
        return value ? value->GetText() : L"missing";
    }
    bool Logged(const std::wstring& part) {
        for (const std::wstring& line : runner->Log()) {
            if (line.find(part) != std::wstring::npos) return true;
        }
        return false;
    }
    static CGameStateMgr& Game() { return CGameStateMgr::GetInstance(); }
};

// `var b = a` and its neighbours, as a game's lines and Lua write them, share the text; each
// variable has it again after a rollback (the very text, shared still) and after a load. A
// variable given a new value, or a text joined to, leaves the others' text as it was.
TEST_F(LongTextsTest, EveryAssignmentSharesTheTextAndGoingBackGivesItBack) {
    constexpr int kDoublings = 8;  // 2,048 characters: past the length a copy shares
    const std::wstring text = Text(kDoublings);
    std::string copies;
    for (const Copy& copy : kCopies) copies += copy.line;
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        runner.reset();
        const std::string point = way.back == Back::rollback ? "rollback_point\n" : "save 1\n";
        StartMain("keyDown r rollback\nkeyDown l load 1\nglobalvar vn_save_time_format = \"saved\"\n" +
                  MakeText("a", kDoublings) + copies +
                  "var l = tdCreateVarList(1, \"\")\nvar l[0] = a\ndatavar story = 0\n" + point +
                  "datavar story = 1\nvar a = \"changed\"\ndatavar c = \"changed\"\nvar b += \"x\"\nwait\n");
        runner->StepFrames(2);
        ASSERT_EQ(TextOf(L"story"), L"1");
        EXPECT_EQ(TextOf(L"a"), L"changed");
        EXPECT_EQ(TextOf(L"b"), text + L"x") << "a join makes a text of its own";
        const Calc::Token* shared = Value(L"d");
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->GetText(), text);
        for (const Copy& copy : kCopies) {
            if (std::wstring(copy.variable) == L"b" || std::wstring(copy.variable) == L"c") continue;
            EXPECT_EQ(Value(copy.variable), shared) << copy.name << ": the copy shares the text";
        }
        const auto* list = dynamic_cast<const Calc::ListToken*>(Value(L"l"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->elements.at(0).get(), shared) << "an element shares the text";

        GoBack(*runner, way.back);
        ASSERT_EQ(TextOf(L"story"), L"0");
        for (const wchar_t* name : {L"a", L"b", L"c"}) EXPECT_EQ(TextOf(name), text) << name;
        for (const Copy& copy : kCopies) {
            if (copy.kept) EXPECT_EQ(TextOf(copy.variable), text) << copy.name;
        }
        EXPECT_EQ(Value(L"t"), nullptr) << "a temporary variable ends with the story it was in";
        if (way.back == Back::rollback) {
            for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e", L"f", L"g"}) {
                EXPECT_EQ(Value(name), Value(L"a")) << name << ": the point held the text, not a copy of it";
            }
            // The point made at the restored line holds the text outside its document, once for
            // the variables and once for the list, which copies its elements with it.
            ASSERT_FALSE(Game().RollbackPoints().empty());
            EXPECT_EQ(Game().RollbackPoints().front().second->Held().Characters(), 2 * text.size());
        }
    }
}

// A text copied into seventy data variables is seventy times its length in a slot, more than
// a save holds: the save is refused before anything is built, and says so; the copies cost
// nothing, and a rollback point, which holds the text once, is kept and goes back.
TEST_F(LongTextsTest, ASlotOfMoreTextThanASaveHoldsIsRefusedAndARollbackPointIsKept) {
    constexpr int kDoublings = 17;  // 1 Mi characters
    constexpr int kCopiesMade = 70;
    std::string copies;
    for (int i = 0; i < kCopiesMade; ++i) copies += "datavar c" + std::to_string(i) + " = a\n";
    StartMain("keyDown r rollback\nglobalvar vn_save_time_format = \"saved\"\n" + MakeText("a", kDoublings) +
              "wait 50\n" + copies +
              "save 1\ndatavar story = 0\nrollback_point\ndatavar story = 1\ndatavar c0 = \"changed\"\nwait\n");
    runner->StepFrames(1);
    ASSERT_EQ(TextOf(L"c0"), L"missing") << "the script waits before the copies";
    const std::optional<std::size_t> before = BytesInUse();
    runner->StepFrames(6);
    ASSERT_EQ(TextOf(L"story"), L"1");
    const std::size_t characters = std::size_t{kCopiesMade + 1} << (kDoublings + 3);
    EXPECT_TRUE(Logged(L"'/savedata/saveslot1.xml' is too large to write: its variables hold " +
                       std::to_wstring(characters) + L" characters of text (at most 67108864)"));
    EXPECT_FALSE(Game().SaveExists(L"1"));
    if (const std::optional<std::size_t> after = BytesInUse(); before && after) {
        // Seventy copies of 4 MiB each, or one text shared.
        EXPECT_LT(*after, *before + (std::size_t{8} << 20));
    }

    GoBack(*runner, Back::rollback);
    ASSERT_EQ(TextOf(L"story"), L"0");
    EXPECT_EQ(TextOf(L"c0"), Text(kDoublings));
    EXPECT_EQ(Value(L"c0"), Value(L"c69"));
}

// Seventeen texts of 4 Mi characters each, none a copy of another, are more than a rollback
// point holds: the point is refused before it is built, says so, and none is kept.
TEST_F(LongTextsTest, ARollbackPointOfMoreTextThanASaveHoldsIsRefused) {
    constexpr int kDoublings = 19;  // 4 Mi characters
    constexpr int kTexts = 16;
    std::string texts;
    for (int i = 0; i < kTexts; ++i)
        texts += "var b" + std::to_string(i) + " = \"" + std::to_string(i % 10) + "\" + a\n";
    StartMain("globalvar vn_save_time_format = \"saved\"\n" + MakeText("a", kDoublings) + texts +
              "rollback_point\nwait\n");
    runner->StepFrames(2);
    ASSERT_EQ(TextOf(L"b15").size(), (std::size_t{1} << (kDoublings + 3)) + 1);
    const std::size_t characters = (std::size_t{kTexts + 1} << (kDoublings + 3)) + kTexts;
    EXPECT_THAT(Messages(),
                Contains(HasSubstr(L"is too large to keep: its variables hold " + std::to_wstring(characters) +
                                   L" characters of text (at most 67108864)")));
    EXPECT_TRUE(Game().RollbackPoints().empty());
}

}  // namespace
}  // namespace tdl::test
