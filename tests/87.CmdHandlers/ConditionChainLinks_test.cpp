#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "88.Managers/ParserMgr/ParserTestBase.h"

// A one-line chain played from a script: each link after the first is the line its else
// part runs, and it is read as that line would be: of its parse type, and a line's start
// for the line macros, which rewrite each part of a line once.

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
            // A name rewritten twice is a variable nobody made.
            EXPECT_THAT(log, Not(Contains(HasSubstr(L"DOES NOT EXIST"))));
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
        // A rewritten start of more words than the link had before it is read with the rest.
        {"LinkStartRewrittenLonger",
         "macro \"^if more \" \"if true if true if true if true if true \"\nvar c = 2\n"
         "if (c == 1) var r = 1 else if more var r = 2\n",
         L"2", false},
        // Each macro tries what the one before it left at each link's start, whichever comes
        // first: the second writes every start again as it was, and the first makes the start
        // of its links longer than all the text before the first of them.
        {"LinksOfTwoMacros",
         "macro \"^if m_(\\w+) \" \"if (a_rather_long_variable_name_here == $1) \"\nmacro \"^if \" \"if \"\n"
         "var a_rather_long_variable_name_here = 2\nvar c = 2\n"
         "if (c == 1) var r = 1 else if m_1 var r = 2 else if false var r = 3 else if m_2 var r = 4 else var r = 5\n",
         L"4", false},
    });
}

// Every part of a line is rewritten once, with the line: the part an if, elseif or else
// runs, each link of a chain and each line of a forRun, also where a macro matches its own
// replacement again. A macro anchored at the line's start still sees each link start one.
TEST_F(ConditionChainLinksTest, EachPartOfALineIsRewrittenOnce) {
    const std::string hp = "datavar player_hp = 5\nmacro \"hp\" \"player_hp\"\n";
    const std::string sevens = "macro \"7\" \"77\"\n";
    const std::string hasLinks = "macro \"^if has_(\\w+) \" \"if ($1 == 1) \"\nvar a = 0\nvar b = 1\n";
    RunCases({
        {"ThreeLinks",
         hp + "if (hp == 1) datavar r = 1 else if (hp == 2) datavar r = 2 else if (hp == 5) datavar r = 5 else "
              "datavar r = 9\n",
         L"5", false},
        {"TwoLinks", hp + "if (hp == 1) datavar r = 1 else if (hp == 5) datavar r = 5\n", L"5", false},
        {"IfElse", hp + "if (hp == 5) datavar r = 5 else datavar r = 9\n", L"5", false},
        {"ThenPart", hp + "if (hp == 5) datavar r = hp\n", L"5", false},
        {"ElsePart", hp + "if (hp == 1) datavar r = 1 else datavar r = hp\n", L"5", false},
        {"LinkPart", hp + "if (hp == 1) datavar r = 1 else if (hp == 5) datavar r = hp\n", L"5", false},
        {"LastElsePart", hp + "if (hp == 1) datavar r = 1 else if (hp == 2) datavar r = 2 else datavar r = hp\n", L"5",
         false},
        {"QuotedPartOfTwoCommands", hp + "if (hp == 5) \"datavar s = 1 | datavar r = hp\"\n", L"5", false},
        {"ElseifLine", hp + "if (hp == 1) datavar r = 1\nelseif (hp == 5) datavar r = hp\n", L"5", false},
        {"ElseLine", hp + "if (hp == 1) datavar r = 1\nelse datavar r = hp\n", L"5", false},
        {"ForRunLines", hp + "forRun 1 2 datavar r = hp\n", L"5", false},
        {"ReplacementMatchedAgainInThePart", sevens + "if (1 == 1) datavar r = 7\n", L"77", false},
        {"ReplacementMatchedAgainInALink", sevens + "if (1 == 2) datavar r = 1 else if (1 == 1) datavar r = 7\n", L"77",
         false},
        {"AnchoredMacroAndALinksPart", hp + hasLinks + "if has_a datavar r = 1 else if has_b datavar r = hp\n", L"5",
         false},
        {"AnchoredMacroOnTheLastLink",
         hp + hasLinks + "if has_a datavar r = 1 else if (hp == 1) datavar r = 2 else if has_b datavar r = hp\n", L"5",
         false},
        // A replacement that the whole-word macro does not match again gives the same.
        {"WholeWordsOnly",
         "datavar player_hp = 5\nmacro \"\\bhp\\b\" \"player_hp\"\nif (1 == 2) datavar r = 1 else datavar r = hp\n",
         L"5", false},
    });
}

// A command an object keeps was rewritten with the line that kept it: a macro defined before
// it does not rewrite it again when it runs, whichever object runs it.
TEST_F(ConditionChainLinksTest, ACommandAnObjectStoresIsRewrittenWithItsLine) {
    const std::string hp = "datavar player_hp = 5\nmacro \"hp\" \"player_hp\"\n";
    const std::string sevens = "macro \"7\" \"77\"\n";
    RunCases({
        {"Timer", hp + "timer t 0 datavar r = hp\n", L"5", false},
        {"Checker", hp + "varChecker c \"1\" datavar r = hp\n", L"5", false},
        {"ReplacementMatchedAgainByATimer", sevens + "timer t 0 datavar r = 7\n", L"77", false},
    });
}

// A link's line holds a "|" when any text after the link's start does: that line comes from
// another source, so a sync command among its commands is refused, in a middle link as in the
// last. A "|" before the link is not in its line.
TEST_F(ConditionChainLinksTest, ALinkTakesTheParseTypeOfItsLine) {
    RunCases({
        {"MiddleLinkBeforeAPipe",
         "var c = 2\nif (c == 1) var r = 1 else if (c == 2) .var r = 2 else var r = 3 | var s = 4\n", std::nullopt,
         true},
        {"LastLinkAfterAPipe",
         "var c = 3\nif (c == 1) var r = 1 else if (c == 2) var r = 2 | var s = 1 else .var r = 3\n", std::nullopt,
         true},
        {"NoPipe", "var c = 2\nif (c == 1) var r = 1 else if (c == 2) .var r = 2 else var r = 3\n", L"2", false},
        {"RewrittenLinkBeforeAPipe",
         "macro \"^if has_(\\w+) \" \"if ($1 == 1) \"\nvar c = 1\n"
         "if (c == 2) var r = 1 else if has_c .var r = 2 else var r = 3 | var s = 4\n",
         std::nullopt, true},
        {"PipeBeforeTheLink",
         "var c = 3\nif (c == 1) var r = 1 | var s = 1 else if (c == 2) var r = 2 else .var r = 3\n", L"3", false},
    });
}

}  // namespace
}  // namespace tdl::test
