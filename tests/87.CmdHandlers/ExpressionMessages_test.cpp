#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"

// What a script's author reads in the log when an expression, a condition, an element
// assignment or a JSON file goes wrong, played from scripts: each refusal names what was
// refused and why, and one mistake gives one message.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr const wchar_t* kEndOfFile = L"[Parser::ReadScriptBreak] end of file";
constexpr const wchar_t* kLeftToRight =
    L"Operators apply left to right, with no precedence: give each comparison its own parentheses, as in "
    L"((hp > 0) && (mp > 0))";

class ExpressionMessagesTest : public ParserTestBase {
protected:
    // Plays `script` to its end; what it logged, the end of the file left out.
    std::vector<std::wstring> Play(const std::string& script) {
        runner.reset();
        StartMain(script);
        runner->RunUntilIdle();
        std::vector<std::wstring> log = Messages();
        std::erase(log, std::wstring(kEndOfFile));
        return log;
    }

    // The reports of failed evaluations in `log` whose reasons are empty.
    static std::vector<std::wstring> EmptyReasons(const std::vector<std::wstring>& log) {
        std::vector<std::wstring> empty;
        for (const std::wstring& entry : log) {
            const std::size_t info = entry.find(L"error info:");
            if (info == std::wstring::npos) continue;
            if (entry.find_first_not_of(L" \n", info + 11) == std::wstring::npos) empty.push_back(entry);
        }
        return empty;
    }
};

// Every operator, bracket and call that refuses what it gets says so in the report of the
// evaluation: which one, what it got and what it needs.
TEST_F(ExpressionMessagesTest, EveryRefusalSaysWhatWasRefusedAndWhy) {
    const struct {
        const char* name;
        const char* script;
        std::wstring reason;
    } cases[] = {
        {"LogicGivenANumber", "var hp = 5\nvar mp = 3\ndatavar a = (hp > 0 && mp > 0)\n",
         std::wstring(L"operator '&&' got true (a boolean) and 3 (a number): it needs booleans on both sides. ") +
             kLeftToRight},
        {"NumberLeftOfAnd", "var t = (5 && true)\n",
         std::wstring(L"operator '&&' got 5 (a number) on its left: it needs booleans on both sides. ") + kLeftToRight},
        {"ArithmeticOnAString", "var t = (\"a\" - 1)\n",
         L"operator '-' got \"a\" (a string) and 1 (a number): it needs numbers on both sides"},
        {"JoinOfAStringAndANumber", "var t = (\"a\" + 1)\n",
         L"operator '+' got \"a\" (a string) and 1 (a number): it needs numbers or strings on both sides"},
        {"BitsOfAFraction", "var t = (1 | 1.5)\n",
         L"operator '|' got 1 (a number) and 1.500000 (a number): it needs integers on both sides"},
        {"NotGivenANumber", "var t = (!5)\n", L"operator '!' got 5 (a number) after it: it needs a boolean"},
        {"MinusGivenAString", "var t = (-\"a\")\n", L"operator '-' got \"a\" (a string) after it: it needs a number"},
        {"AssignInAnExpression", "var n = 1\nvar t = (n = 1)\n",
         L"'=' is no operator of an expression: compare two values with '=='"},
        {"IndexOfANumber", "var n = 1\nvar t = (n[0])\n",
         L"'[' after 1 (a number): only a list or a hash map takes an index"},
        {"TextIndexOfAList", "var l = tdCreateVarList(3, 0)\nvar t = (l[\"a\"])\n",
         L"index \"a\" (a string) of a list: it needs a number"},
        {"SumAsAnIndex", "var l = tdCreateVarList(3, 0)\nvar t = (l[1 + 1])\n",
         L"an index holds one value between '[' and ']': write an expression there in parentheses, as in "
         L"hand[(i + 1)]"},
        {"NoOperator", "var t = (1 2)\n", L"two values with no operator between them"},
        {"NoRightOperand", "var t = (1 +)\n", L"operator '+' lacks a value on one side"},
        {"CallGivingNoValue", "var t = (tdCreateVarHashMapFromJson(5))\n",
         L"function 'tdCreateVarHashMapFromJson' gave an invalid value: see its entry for the arguments it takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::wstring> log = Play(c.script);
        EXPECT_THAT(log, Contains(HasSubstr(L"error info: \n" + c.reason))) << testing::PrintToString(log);
        EXPECT_THAT(EmptyReasons(log), IsEmpty());
    }
}

// The condition of an if that cannot be worked out is reported with the reason; grouped as
// the guide writes it, the same comparisons work.
TEST_F(ExpressionMessagesTest, AnIfWhoseConditionFailsSaysWhy) {
    const std::string values = "var hp = 5\nvar mp = 3\n";
    EXPECT_THAT(Play(values + "if (hp > 0 && mp > 0) var r = 1\n"),
                ElementsAre(std::wstring(L"condition expression: 'invalid' is not a boolean.\n"
                                         L"invalid calc expression: (hp > 0 && mp > 0) \nerror info: \n"
                                         L"operator '&&' got true (a boolean) and 3 (a number): it needs booleans on "
                                         L"both sides. ") +
                            kLeftToRight));
    EXPECT_EQ(runner->Var(L"r"), std::nullopt);

    EXPECT_THAT(Play(values + "if ((hp > 0) && (mp > 0)) var r = 1\n"), IsEmpty());
    EXPECT_EQ(runner->Var(L"r"), L"1");
}

// The guide's "Values and expressions" groups each comparison in its own parentheses; the
// same comparisons without them fail with the reason the guide quotes.
TEST_F(ExpressionMessagesTest, TheGuidesGroupedConditionWorksAndTheUngroupedOneSaysWhy) {
    const std::string grouped = "((hp > 0) && (mp > 0))";
    std::string example;
    for (const CodeBlock& block : CodeBlocks(GuideSection("### Values and expressions"))) {
        if (block.text.find(grouped) != std::string::npos) example = block.text;
    }
    ASSERT_FALSE(example.empty()) << "the guide shows no condition " << grouped;
    EXPECT_THAT(Play(example), IsEmpty());
    EXPECT_EQ(runner->Var(L"ready"), L"1");

    std::string ungrouped = example;
    ungrouped.replace(ungrouped.find(grouped), grouped.size(), "(hp > 0 && mp > 0)");
    const std::vector<std::wstring> log = Play(ungrouped);
    EXPECT_EQ(runner->Var(L"ready"), std::nullopt);
    EXPECT_THAT(log, Contains(HasSubstr(L": it needs booleans on both sides. " + std::wstring(kLeftToRight))));
}

// The guide's test of two pairs finds the pair in either order and nothing else: a false
// "&&" ends only its own group.
TEST_F(ExpressionMessagesTest, TheGuidesTestOfTwoPairsFindsEitherOrder) {
    const std::string values = "datavar a = \"y\"\ndatavar b = \"x\"\n";
    std::string example;
    for (const CodeBlock& block : CodeBlocks(GuideSection("### Values and expressions"))) {
        if (block.text.starts_with(values)) example = block.text.substr(values.size());
    }
    ASSERT_FALSE(example.empty()) << "the guide shows no test of two pairs";
    const struct {
        const char* a;
        const char* b;
        std::optional<std::wstring> pair;
    } cases[] = {{"y", "x", L"1"}, {"x", "y", L"1"}, {"x", "x", std::nullopt}, {"y", "y", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + c.b);
        EXPECT_THAT(Play("datavar a = \"" + std::string(c.a) + "\"\ndatavar b = \"" + c.b + "\"\n" + example),
                    IsEmpty());
        EXPECT_EQ(runner->Var(L"pair"), c.pair);
    }
}

// An element past the end of its list is one mistake, said once, whatever the operator.
TEST_F(ExpressionMessagesTest, AnIndexPastTheEndIsOneMessage) {
    const struct {
        const char* assignment;
        const wchar_t* message;
    } cases[] = {
        {"var hand[5] = 2", L"child_key_value: 5 out of list bounds: [0, 2]"},
        {"var hand[5] += 2", L"child_key_value: 5 out of list bounds: [0, 2]"},
        {"var hand[-1] = 2", L"child_key_value: -1 out of list bounds: [0, 2]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        EXPECT_THAT(Play(std::string("var hand = tdCreateVarList(3, 0)\n") + c.assignment +
                         "\nvar sum = (hand[0] + hand[1] + hand[2])\n"),
                    ElementsAre(c.message));
        EXPECT_EQ(runner->Var(L"sum"), L"0");
    }
}

// A JSON file that does not parse is placed by line and column, as an XML file is.
TEST_F(ExpressionMessagesTest, AJsonFileThatDoesNotParseSaysWhere) {
    project.Write("Data/cards.json", "{\n  \"ace\": 1,\n  \"king\": ]\n}\n");
    EXPECT_THAT(Play("var cards = tdCreateVarHashMapFromJson(\"cards.json\")\n"),
                Contains(HasSubstr(L"invalid json. filepath: 'cards.json': syntax error while parsing value - "
                                   L"unexpected ']'; expected '[', '{', or a literal (at line 3, column 11, byte 24)")));
}

}  // namespace
}  // namespace tdl::test
