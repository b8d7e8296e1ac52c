#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// The arithmetic of whole numbers and fractions at the edges, played at every place a script
// writes an expression, with the evaluator's step reading and with its compiled forms: a whole
// number divided by 0 has no value and says why, naming the line; a fraction divided by 0 is
// infinite; a whole number past the 32-bit range is -2147483648.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct Arithmetic {
    const char* text;   // parenthesised, as a script writes a group; `zero` is a variable holding 0
    const char* value;  // worked out by hand, as the script prints it; null: the expression fails
    // Where an `if` tests it: its condition with "@" for the expression, true for the value.
    const char* condition = nullptr;
};

const Arithmetic kArithmetic[] = {
    {"(7 / 2)", "3"},
    {"(-7 / 2)", "-3"},
    {"(7 % 3)", "1"},
    {"(-7 % 3)", "-1"},
    {"(7 / zero)", nullptr},
    {"(7 % zero)", nullptr},
    {"(zero / zero)", nullptr},
    {"(zero % 0)", nullptr},
    {"((1 + 1) / (2 - 2))", nullptr},
    {"(7.0 / 0)", "inf", "(@ > 2147483647)"},
    {"(7 / 0.0)", "inf", "(@ > 2147483647)"},
    {"(-7.0 / zero)", "-inf", "(@ < -2147483648)"},
    {"(7.5 % 2)", "1.500000"},
    {"(7.5 % 0)", "-nan", "(@ != @)"},
    {"(0.0 / 0)", "-nan", "(@ != @)"},
    {"(2147483647 + 1)", "-2147483648"},
    {"(2147483647 * 2)", "-2147483648"},
    {"(-2147483647 - 2)", "-2147483648"},
    {"(-2147483648 / -1)", "-2147483648"},
    {"(-2147483648 % -1)", "0"},
};

// Where a script writes one of those expressions: the line that works out expression `k`.
// What it leaves is read by `Left`.
struct Place {
    const char* name;
    std::string (*line)(const Arithmetic& a, const std::string& k);
};

std::string Condition(const Arithmetic& a) {
    std::string condition = a.condition ? a.condition : "(@ == " + std::string(a.value ? a.value : "0") + ")";
    condition.replace(condition.find('@'), 1, a.text);
    return condition;
}

const Place kPlaces[] = {
    {"var", [](const Arithmetic& a, const std::string& k) { return "var r" + k + " = " + a.text + "\n"; }},
    {"datavar", [](const Arithmetic& a, const std::string& k) { return "datavar d" + k + " = " + a.text + "\n"; }},
    {"if", [](const Arithmetic& a,
              const std::string& k) { return "if " + Condition(a) + " note " + k + " yes else note " + k + " no\n"; }},
    {"a command's group", [](const Arithmetic& a, const std::string& k) { return "note " + k + " " + a.text + "\n"; }},
    {"braces", [](const Arithmetic& a, const std::string& k) { return "note " + k + " {{" + a.text + "}}\n"; }},
};

class ArithmeticRulesTest : public ParserTestBase {
protected:
    // Plays `script` to its end with the evaluator's caches and compiled forms on or off.
    void Play(const std::string& script, bool caching) {
        runner.reset();
        notes.clear();
        Runner();
        CVarParserMgr::GetInstance().GetVarParser()->SetCaching(caching);
        StartMain("datavar zero = 0\n" + script);
        runner->RunUntilIdle();
    }
    // What expression `k` left at `place`: a variable's value, or what the probe noted.
    std::optional<std::wstring> Left(const Place& place, const std::string& k) {
        const std::string name = place.name;
        if (name == "var") return runner->Var(L"r" + std::wstring(k.begin(), k.end()));
        if (name == "datavar") return runner->Var(L"d" + std::wstring(k.begin(), k.end()));
        const std::wstring prefix = std::wstring(k.begin(), k.end()) + L" ";
        for (const std::wstring& note : notes) {
            if (note.starts_with(prefix)) return note.substr(prefix.size());
        }
        return std::nullopt;
    }
    // What `a` is to leave at `place`.
    static std::optional<std::wstring> Expected(const Place& place, const Arithmetic& a) {
        const std::string name = place.name;
        const std::optional<std::string> value = a.value ? std::optional<std::string>(a.value) : std::nullopt;
        if (name == "if") return value ? std::optional<std::wstring>(L"yes") : std::nullopt;
        if (name == "var" || name == "datavar") {
            return value ? std::optional<std::wstring>(std::wstring(value->begin(), value->end())) : std::nullopt;
        }
        const std::string shown = value ? *value : "invalid";
        return std::wstring(shown.begin(), shown.end());
    }
};

TEST_F(ArithmeticRulesTest, EachExpressionGivesItsValueAtEveryPlace) {
    for (const bool caching : {false, true}) {
        for (const Place& place : kPlaces) {
            SCOPED_TRACE(std::string(place.name) + (caching ? ", compiled" : ", step by step"));
            std::string script;
            for (std::size_t k = 0; k < std::size(kArithmetic); ++k) {
                script += place.line(kArithmetic[k], std::to_string(k));
            }
            Play(script, caching);
            for (std::size_t k = 0; k < std::size(kArithmetic); ++k) {
                const Arithmetic& a = kArithmetic[k];
                EXPECT_EQ(Left(place, std::to_string(k)), Expected(place, a)) << a.text;
            }
        }
    }
}

// The refusal names the operator, its values and the script's line, wherever the division
// stands: what the author reads in place of a quietly wrong number.
TEST_F(ArithmeticRulesTest, AWholeNumberDividedByZeroSaysWhyAndWhere) {
    const std::wstring divided =
        L"operator '/' got 10 (a number) and 0 (a number): a whole number cannot be divided by 0 ('/scripts/main.txt' "
        L"line 4)";
    const std::wstring remainder =
        L"operator '%' got 7 (a number) and 0 (a number): a whole number cannot be divided by 0 ('/scripts/main.txt' "
        L"line 4)";
    struct Case {
        const char* name;
        const char* line;  // the script's line 4, after `zero`, `total` 10 and `count` 0
        std::vector<std::wstring> logged;
    } const cases[] = {
        {"an assignment",
         "datavar share = total / count",
         {L"invalid calc expression: total / count \nerror info: \n" + divided, L"[ExecuteVarSet] rhs type:'INVALID'"}},
        {"a remainder",
         "datavar rest = 7 % count",
         {L"invalid calc expression: 7 % count \nerror info: \n" + remainder, L"[ExecuteVarSet] rhs type:'INVALID'"}},
        {"a condition",
         "if ((total / count) > 1) note many",
         {L"condition expression: 'invalid' is not a boolean.\ninvalid calc expression: ((total / count) > 1) \n"
          L"error info: \n" +
          divided}},
        {"braces", "note {{total / count}}", {L"invalid calc expression: total / count \nerror info: \n" + divided}},
        // The compound assignment keeps the variable as it was, as any operation that does not
        // apply does.
        {"a compound assignment", "datavar total /= count", {L"[ExecuteVarSet] invalid operation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(std::string("datavar total = 10\ndatavar count = 0\n") + c.line + "\n", true);
        std::vector<std::wstring> log = Messages();
        std::erase(log, std::wstring(L"[Parser::ReadScriptBreak] end of file"));
        EXPECT_EQ(log, c.logged);
        EXPECT_EQ(runner->Var(L"total"), L"10");
    }
}

// What the reference's `var` and the guide's "Values and expressions" say of a division by 0
// and of a whole number past its range, each example played.
TEST_F(ArithmeticRulesTest, TheDocumentsSayWhatADivisionByZeroAndAnOverflowGive) {
    const std::string reference = OneLine(ReferenceEntry("var"));
    const std::string guide = OneLine(GuideSection("### Values and expressions"));
    for (const char* text :
         {"`datavar share = total / count` with `count` 0 fails and leaves `share` as it was, the expression's "
          "report saying \"operator '/' got … and …: a whole number cannot be divided by 0\" with the script and "
          "line; `%` the same, and `/=` or `%=` by 0 fails with \"[ExecuteVarSet] invalid operation\"",
          "A float divided by 0 is infinite: `7.0 / 0` is `inf`, `-7.0 / 0` is `-inf`; `0.0 / 0` and a float's "
          "remainder by 0 (`7.5 % 0`) are no number, printed `-nan`",
          "`2147483647 + 1` is -2147483648, and so is `-2147483648 / -1`, while `-2147483648 % -1` is 0"}) {
        EXPECT_THAT(reference, HasSubstr(text));
    }
    for (const char* text :
         {"`datavar share = total / count` with `count` 0 gives `invalid`, so the assignment fails and `share` "
          "keeps its value",
          "`7 % count` is the same. Test the divisor first: `if (count > 0) datavar share = total / count`",
          "A number with a point divided by 0 is infinite (`7.0 / 0` prints `inf`)",
          "so `2147483647 + 1` is -2147483648. Count large sums with a point (`2147483647.0 + 1`)"}) {
        EXPECT_THAT(guide, HasSubstr(text));
    }
    Play(
        "datavar total = 10\ndatavar count = 0\ndatavar share = 1\ndatavar share = total / count\n"
        "datavar rest = 1\ndatavar rest = 7 % count\ndatavar tested = 1\n"
        "if (count > 0) datavar tested = total / count\ndatavar total /= count\n"
        "note {{7.0 / 0}} {{-7.0 / 0}} {{0.0 / 0}} {{7.5 % 0}} {{2147483647 + 1}} {{-2147483648 / -1}} "
        "{{-2147483648 % -1}} {{2147483647.0 + 1}}\n",
        true);
    EXPECT_EQ(runner->Var(L"share"), L"1");
    EXPECT_EQ(runner->Var(L"rest"), L"1");
    EXPECT_EQ(runner->Var(L"tested"), L"1");
    EXPECT_EQ(runner->Var(L"total"), L"10");
    EXPECT_THAT(notes, ElementsAre(L"inf -inf -nan -nan -2147483648 -2147483648 0 2147483648.000000"));
    const std::vector<std::wstring> log = Messages();
    EXPECT_THAT(log, Contains(HasSubstr(L"a whole number cannot be divided by 0")));
    EXPECT_THAT(log, Contains(L"[ExecuteVarSet] invalid operation"));
}

}  // namespace
}  // namespace tdl::test
