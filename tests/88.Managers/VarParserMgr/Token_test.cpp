/*
 * Checks the tokens that hold script values, including the list and hash map kinds. The tests
 * follow a value through its life: choosing a type on construction, turning into text, being read
 * from text, compared and cloned. The later ones cover accessors used on the wrong kind and the
 * check of string literals. Tests that compare log output run on a fixture, the others build their
 * tokens directly and need no set-up.
 */
#include <cmath>
#include <limits>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "ExprFixture.h"

namespace tdl {
namespace {

using Calc::Token;
using Calc::TokenType;
using test::Show;

// Without a given type, a whole number becomes an INTEGER and anything else a FLOAT, including nan
// and the infinities. An INTEGER is cut toward zero to 32 bits, and a value that does not fit,
// such as 3000000000, becomes -2147483648. From 2^52 = 4503599627370496 on every double is whole,
// so 4503599627370495.5 is the last one that can still be a FLOAT by its fraction. Naming the type
// overrides the choice: 2.0 stays a FLOAT and 2.9 is cut to 2.
TEST(Token, NumberConstructorsChooseTheTypeAndTruncate) {
    struct Case {
        const char* name;
        Token token;
        const wchar_t* shown;
        const wchar_t* text;
    } const cases[] = {
        {"WholeIsInteger", Token(2.0), L"INTEGER 2", L"2"},
        {"FractionIsFloat", Token(2.5), L"FLOAT 2.5", L"2.500000"},
        {"NegativeFraction", Token(-2.7), L"FLOAT -2.7", L"-2.700000"},
        {"NegativeWhole", Token(-3.0), L"INTEGER -3", L"-3"},
        {"PastInt32IsIntMin", Token(3000000000.0), L"INTEGER -2147483648", L"-2147483648"},
        {"NanIsFloat", Token(std::nan("")), L"FLOAT nan", L"nan"},
        {"InfinityIsFloat", Token(std::numeric_limits<double>::infinity()), L"FLOAT inf", L"inf"},
        {"NegativeInfinityIsFloat", Token(-std::numeric_limits<double>::infinity()), L"FLOAT -inf", L"-inf"},
        {"NegativeZeroIsIntegerZero", Token(-0.0), L"INTEGER 0", L"0"},
        {"HugeWholeIsIntMin", Token(1e300), L"INTEGER -2147483648", L"-2147483648"},
        {"LastFractionBelowAllWhole", Token(4503599627370495.5), L"FLOAT 4503599627370495.5",
         L"4503599627370495.500000"},
        {"FirstAllWhole", Token(4503599627370496.0), L"INTEGER -2147483648", L"-2147483648"},
        {"TinyFractionIsFloat", Token(1e-300), L"FLOAT 1e-300", L"0.000000"},
        {"TypedFloatStaysFloat", Token(TokenType::FLOAT, 2.0), L"FLOAT 2", L"2.000000"},
        {"TypedIntegerTruncates", Token(TokenType::INTEGER, 2.9), L"INTEGER 2", L"2"},
        {"TypedIntegerTowardZero", Token(TokenType::INTEGER, -2.9), L"INTEGER -2", L"-2"},
        {"TypedIntegerNanIsIntMin", Token(TokenType::INTEGER, std::nan("")), L"INTEGER -2147483648", L"-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(c.token), c.shown);
        EXPECT_EQ(c.token.GetText(), c.text);
        // Number tokens leave the literal empty, so their text has to come from the number.
        EXPECT_TRUE(c.token.literal.empty());
    }
}

TEST(Token, TextFormsOfEveryKind) {
    // A lone string argument is plain text, while the constructor with TokenType::STRING takes a
    // literal with its outer quotes and escapes. Both a\"b inside quotes and the plain a"b
    // therefore give the text a"b. GetTextQuoted only puts quotes around that text and does not
    // escape the inner one, so its result is not always a literal that can be read back.
    struct Case {
        const char* name;
        Token token;
        const wchar_t* text;
        const wchar_t* quoted;
        const wchar_t* typeName;
    } const cases[] = {
        {"String", Token(std::wstring(L"ab")), L"ab", L"\"ab\"", L"STRING"},
        {"EscapedQuote", Token(TokenType::STRING, std::wstring(L"\"a\\\"b\"")), L"a\"b", L"\"a\"b\"", L"STRING"},
        {"InnerQuoteNotEscaped", Token(std::wstring(L"a\"b")), L"a\"b", L"\"a\"b\"", L"STRING"},
        {"True", Token(true), L"true", L"true", L"BTRUE"},
        {"False", Token(false), L"false", L"false", L"BFALSE"},
        {"Blank", *Token::MakeBlank(), L"", L"", L"BLANK"},
        {"Invalid", *Token::MakeInvalid(), L"invalid", L"invalid", L"INVALID"},
        {"Undefined", *Token::MakeUndefined(), L"undefined", L"undefined", L"UNDEFINED"},
        {"Identifier", Token(TokenType::IDENTIFIER, std::wstring(L"x")), L"x", L"x", L"IDENTIFIER"},
        {"Float", Token(1.5), L"1.500000", L"1.500000", L"NUMBER (FLOAT)"},
        {"Integer", Token(-7.0), L"-7", L"-7", L"NUMBER (INTEGER)"},
        {"Operator", Token(TokenType::PLUS, std::wstring(L"+")), L"+", L"+", L"other"},
        {"Function", Token(TokenType::FUNCTION, std::wstring(L"f")), L"f", L"f", L"other"},
        {"Object", Token(TokenType::OBJECT, std::wstring()), L"", L"", L"OBJECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.token.GetText(), c.text);
        EXPECT_EQ(c.token.GetTextQuoted(), c.quoted);
        EXPECT_EQ(c.token.GetTypeName(), c.typeName);
    }
    // The text of a list is only the name of its kind, not its elements.
    EXPECT_EQ(Calc::ListToken().GetText(), L"LIST");
    EXPECT_EQ(Calc::HashMapToken().GetTypeName(), L"HASH_MAP");
    // A type with no name of its own is reported as "other" and is not an error.
    EXPECT_EQ(Calc::GetTypeName(static_cast<TokenType>(99)), L"other");
    // Only the exact word counts: neither capitals nor a trailing blank are forgiven.
    EXPECT_TRUE(NHelper::checkStringIsTrue(L"true"));
    EXPECT_FALSE(NHelper::checkStringIsTrue(L"True"));
    EXPECT_FALSE(NHelper::checkStringIsTrue(L"true "));
}

// googletest does not let TEST and TEST_F share a suite name, so the tests that read the log need
// one of their own beside Token.
class TokenLogTest : public test::ExprTest {};

TEST_F(TokenLogTest, Str2TokenReadsEachKindOfText) {
    // Blanks around the text are ignored, and a quoted text keeps its quotes in the literal.
    // Numbers pass through single precision before the type is chosen: near 12345678.9 floats are
    // 1 apart, so it becomes 12345679, which is whole and thus an INTEGER. In the same way a
    // fraction too small for a float becomes the INTEGER 0, while the slightly larger one lands on
    // the smallest float and stays a FLOAT.
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* shown;
        const wchar_t* logged;
    } const cases[] = {
        {"NumberBetweenBlanks", L"  12 ", L"INTEGER 12", L""},
        {"SignedFloatIsSinglePrecision", L"-0.1", L"FLOAT -0.10000000149011612", L""},
        {"EightDigitsRoundInSingle", L"12345678.9", L"INTEGER 12345679", L""},
        {"NineDigitsAreNoNumber", L"123456789", L"INVALID invalid",
         L"Calc::Token::Str2Token failed for: '123456789'\n"},
        {"CapitalTrueIsNoWord", L"TRUE", L"INVALID invalid", L"Calc::Token::Str2Token failed for: 'TRUE'\n"},
        {"LogShowsUntrimmedText", L" x ", L"INVALID invalid", L"Calc::Token::Str2Token failed for: ' x '\n"},
        {"LoneQuoteSilentlyInvalid", L"\"", L"INVALID invalid", L""},
        {"UnclosedQuoteSilentlyInvalid", L"\"ab", L"INVALID invalid", L""},
        {"Empty", L"", L"BLANK", L""},
        {"AllBlank", L" \t ", L"BLANK", L""},
        {"QuotedKeepsQuotes", L"\"a b\"", L"STRING \"a b\"", L""},
        {"True", L"true", L"BTRUE true", L""},
        {"False", L"false", L"BFALSE false", L""},
        {"Undefined", L"undefined", L"UNDEFINED undefined", L""},
        {"TinyFractionIsNearestFloat", L"0.0000000000000000000000000000000000000000000000001", L"INTEGER 0", L""},
        {"SubnormalFraction", L"0.000000000000000000000000000000000000000000001", L"FLOAT 1.401298464324817e-45", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(*Token::Str2Token(c.text)), c.shown);
        // Not every failure is logged: a text that opens with a quote but does not close it is
        // INVALID without a line. Where a line is logged, it shows the text with its blanks.
        EXPECT_EQ(Logged(), c.logged);
    }
}

TEST(Token, EqualsComparesKindAndValue) {
    Calc::ListToken a;
    a.elements = {std::make_shared<Token>(1.0), std::make_shared<Token>(std::wstring(L"x"))};
    Calc::ListToken reversed;
    // Holds the very same element tokens in the other order, so order is the only thing that can
    // make the lists differ.
    reversed.elements = {a.elements[1], a.elements[0]};
    const auto copy = a.Clone();
    Calc::HashMapToken m1;
    m1.entries.emplace(L"k", std::make_shared<Token>(1.0));
    m1.entries.emplace(L"j", std::make_shared<Token>(true));
    Calc::HashMapToken m2;
    // Filled in the opposite order to m1, to show that the order of insertion has no effect on
    // equality.
    m2.entries.emplace(L"j", std::make_shared<Token>(true));
    m2.entries.emplace(L"k", std::make_shared<Token>(1.0));
    Calc::HashMapToken m3 = m2;
    // Puts a new token into the entry instead of changing the existing one, so m2 keeps its 1.
    m3.entries[L"k"] = std::make_shared<Token>(2.0);

    // References keep the list and map tokens whole, where a Token member would slice them down to
    // the base class. The temporaries bound in the braces live as long as the table does. The
    // plain token of type LIST shows that Equals must look at more than the type, since it has no
    // elements to compare.
    struct Case {
        const char* name;
        const Token& a;
        const Token& b;
        bool equal;
    } const cases[] = {
        {"IntegerIsNotFloat", Token(1.0), Token(TokenType::FLOAT, 1.0), false},
        {"SameIntegers", Token(4.0), Token(4.0), true},
        {"NanEqualsNothing", Token(std::nan("")), Token(std::nan("")), false},
        {"StringsCaseSensitive", Token(std::wstring(L"a")), Token(std::wstring(L"A")), false},
        {"SameStrings", Token(std::wstring(L"a")), Token(std::wstring(L"a")), true},
        {"TrueIsNotFalse", Token(true), Token(false), false},
        {"ListCopyIsEqual", a, *copy, true},
        {"ListOrderMatters", a, reversed, false},
        {"ListIsNotPlainToken", a, Token(TokenType::LIST, std::wstring(L"LIST")), false},
        {"MapOrderDoesNot", m1, m2, true},
        {"MapValueDiffers", m1, m3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
    }
}

TEST(Token, CloneOfContainersIsDeep) {
    auto inner = std::make_shared<Calc::ListToken>();
    inner->elements.push_back(std::make_shared<Token>(1.0));
    Calc::HashMapToken map;
    map.entries.emplace(L"l", inner);
    const auto clone = map.Clone();
    // Changed after the clone was made: a shallow copy would share this list and show two
    // elements, so the clone must still have one.
    inner->elements.push_back(std::make_shared<Token>(2.0));
    const auto& cloned = dynamic_cast<const Calc::HashMapToken&>(*clone);
    const auto& clonedList = dynamic_cast<const Calc::ListToken&>(*cloned.entries.at(L"l"));
    EXPECT_EQ(clonedList.elements.size(), 1u);
    EXPECT_NE(cloned.entries.at(L"l").get(), inner.get());
    // IsSameType treats true and false as one kind although their token types differ, but keeps
    // INTEGER and FLOAT apart.
    EXPECT_TRUE(Token(true).IsSameType(Token(false)));
    EXPECT_FALSE(Token(1.0).IsSameType(Token(1.5)));
}

// Asking for the wrong kind does not throw: the accessor logs a failed check and answers 0.
// GetNumber accepts both number types, GetInteger only INTEGER, so 1.5 is refused and not cut to
// 1.
TEST_F(TokenLogTest, WrongKindAccessorsFailTheirChecksAndAnswerZero) {
    EXPECT_EQ(Token(std::wstring(L"x")).GetNumber(), 0.0);
    // Taken before the next accessor runs, so that each report is examined on its own.
    const std::wstring number = Logged();
    // The expected text quotes the condition of the check word for word, so a change to that
    // condition has to be repeated here.
    EXPECT_NE(number.find(L"FAILED CHECK: (type == TokenType::INTEGER || type == TokenType::FLOAT) \n"),
              std::wstring::npos);
    EXPECT_NE(number.find(L"FUNCTION:GetNumber\nINFO: type: STRING\n"), std::wstring::npos);
    EXPECT_EQ(Token(1.5).GetInteger(), 0);
    const std::wstring logged = Logged();
    EXPECT_NE(logged.find(L"FAILED CHECK: type == TokenType::INTEGER \n"), std::wstring::npos);
    EXPECT_NE(logged.find(L"FUNCTION:GetInteger\nINFO: type: NUMBER (FLOAT)\n"), std::wstring::npos);
    EXPECT_EQ(Token(-2.0).GetInteger(), -2);
}

// A cut string is checked by reading it as a literal, never by evaluating it: a text that
// came from the player or a file stays data.
TEST_F(TokenLogTest, MakeValidStringChecksWithoutEvaluating) {
    int calls = 0;
    // The function counts in a local of this test, so it must not be called once the test has
    // returned.
    mgr().RegisterFunction(L"tdCount", [&calls](const CVarParserMgr::Args&, Calc::VarParser&) {
        ++calls;
        return std::make_shared<Token>(std::wstring(L"x"));
    });
    // A literal is accepted only if its first closing quote is also its last character. In "ab\"
    // the final quote is escaped and the string never closes, and in "a"b" it closes after the a
    // with text left over. The last row begins and ends with a quote but is an expression, and it
    // fails for the same reason. Whatever is refused turns into the empty string with a log line.
    struct Case {
        const char* name;
        const wchar_t* literal;
        const wchar_t* answer;
        const wchar_t* logged;
    } const cases[] = {
        {"Plain", L"\"hello\"", L"\"hello\"", L""},
        {"EscapedInnerQuote", L"\"a\\\"b\"", L"\"a\\\"b\"", L""},
        {"Empty", L"\"\"", L"\"\"", L""},
        {"ClosingQuoteEscaped", L"\"ab\\\"", L"\"\"", L"\"ab\\\" is an invalid string. returning empty string.\n"},
        {"InnerQuoteEndsEarly", L"\"a\"b\"", L"\"\"", L"\"a\"b\" is an invalid string. returning empty string.\n"},
        {"BracesStayText", L"\"{{tdCount()}}\"", L"\"{{tdCount()}}\"", L""},
        {"ExpressionIsNotRun", L"\"\" + tdCount() + \"\"", L"\"\"",
         L"\"\" + tdCount() + \"\" is an invalid string. returning empty string.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The typed constructor takes the text as a ready literal, so malformed quotes reach the
        // check unchanged.
        const auto answer = Token::MakeValidString(Token(TokenType::STRING, std::wstring(c.literal)));
        EXPECT_EQ(answer->type, TokenType::STRING);
        EXPECT_EQ(answer->literal, c.answer);
        EXPECT_EQ(Logged(), c.logged);
    }
    // Covers both rows that mention tdCount, the one inside braces and the one written as an
    // expression.
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tdl
