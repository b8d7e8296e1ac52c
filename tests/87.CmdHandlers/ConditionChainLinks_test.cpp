#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "88.Managers/ParserMgr/ParserTestBase.h"

// A one-line chain played from a script: each link after the first is the line its else
// part runs, and it is read as that line would be, the line macros and its parse type
// included.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr const wchar_t* kRefusedSync = L"sync command cannot be from non-script source";

class ConditionChainLinksTest : public ParserTestBase {
protected:
    struct Case {
        const char* name;
        std::string script;
        std::optional<std::wstring> r;  // what the chain left in r; nothing for no r at all
        bool refusedSync;               // whether a sync command was refused
    };

    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            runner.reset();
            StartMain(c.script);
            runner->RunUntilIdle();
            EXPECT_EQ(runner->Var(L"r"), c.r);
            const std::vector<std::wstring> log = Messages();
            EXPECT_THAT(log, Not(Contains(HasSubstr(L"is not a boolean"))));
            if (c.refusedSync) {
                EXPECT_THAT(log, Contains(kRefusedSync));
            } else {
                EXPECT_THAT(log, Not(Contains(kRefusedSync)));
            }
        }
    }
};

// The macro rewrites "if has_x " into a condition wherever a line of its own starts so.
TEST_F(ConditionChainLinksTest, LineMacrosRewriteEveryLink) {
    const std::string macro = "macro \"^if has_(\\w+) \" \"if ($1 == 1) \"\n";
    const std::string chain = "if has_a var r = 1 else if has_b var r = 2 else if has_c var r = 3 else var r = 4\n";
    RunCases({
        {"FirstLink", macro + "var a = 1\nvar b = 1\nvar c = 1\n" + chain, L"1", false},
        {"SecondLink", macro + "var a = 0\nvar b = 1\nvar c = 1\n" + chain, L"2", false},
        {"ThirdLink", macro + "var a = 0\nvar b = 0\nvar c = 1\n" + chain, L"3", false},
        {"NoLink", macro + "var a = 0\nvar b = 0\nvar c = 0\n" + chain, L"4", false},
        // A link the macros make another command runs as that command.
        {"LinkRewrittenIntoAnotherCommand",
         "macro \"^if never.*\" \"var r = 9\"\nvar c = 2\nif (c == 1) var r = 1 else if never var r = 2\n", L"9",
         false},
    });
}

// The else part is read as a line of its own and rewritten once more: a macro whose
// replacement it matches again rewrites the part's names twice, one kept to whole words once.
TEST_F(ConditionChainLinksTest, AMacroThatMatchesItsOwnReplacementRewritesTheElsePartAgain) {
    const std::string vars = "var player_hp = 5\nvar player_player_hp = 7\n";
    const std::string chain = "if (1 == 2) var r = 1 else var r = hp\n";
    RunCases({
        {"MatchesItsReplacement", vars + "macro \"hp\" \"player_hp\"\n" + chain, L"7", false},
        {"WholeWordsOnly", vars + "macro \"\\bhp\\b\" \"player_hp\"\n" + chain, L"5", false},
    });
}

// A link's line holds a "|" when any text after the link's start does: that line comes from
// another source, so a sync command among its commands is refused, in a middle link as in the
// last. A "|" before the link is not in its line.
TEST_F(ConditionChainLinksTest, ALinkTakesTheParseTypeOfItsLine) {
    RunCases({
        {"MiddleLinkBeforeAPipe", "var c = 2\nif (c == 1) var r = 1 else if (c == 2) .var r = 2 else var r = 3 | var s = 4\n",
         std::nullopt, true},
        {"LastLinkAfterAPipe", "var c = 3\nif (c == 1) var r = 1 else if (c == 2) var r = 2 | var s = 1 else .var r = 3\n",
         std::nullopt, true},
        {"NoPipe", "var c = 2\nif (c == 1) var r = 1 else if (c == 2) .var r = 2 else var r = 3\n", L"2", false},
        {"PipeBeforeTheLink", "var c = 3\nif (c == 1) var r = 1 | var s = 1 else if (c == 2) var r = 2 else .var r = 3\n",
         L"3", false},
    });
}

}  // namespace
}  // namespace tdl::test
