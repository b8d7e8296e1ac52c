/*
 * Checks how a variable behaves in memory: what its constructors produce, when copies share or
 * clone the value, what the typed setters and getters refuse, and which names are valid. The value
 * sits behind a shared pointer, so comparing token addresses tells a clone from a shared token.
 * Most fixture tests act on a variable, look at its value through Show, and then search the log
 * for the text of a failed check. The name tests need no evaluator and use no fixture.
 */
#include "ExprFixture.h"
#include "support/DetachedScriptSide.h"
#include "support/ScopedSide.h"

namespace tdl {
namespace {

using Calc::Token;
using Calc::TokenType;
using test::Show;

class VNVarTest : public test::ExprTest {};

TEST_F(VNVarTest, ConstructorsGiveRangeAndValue) {
    const VNVar plain;
    EXPECT_EQ(plain.range, VNVarRange::TEMP_LOCAL);
    EXPECT_EQ(Show(*plain.value), L"UNDEFINED undefined");
    EXPECT_EQ(Show(*VNVar(true, VNVarRange::DATA).value), L"BTRUE true");
    // A whole float becomes INTEGER and one with a fraction FLOAT, so 2.0f shows as 2 and 0.5f as
    // 0.5.
    EXPECT_EQ(Show(*VNVar(2.0f, VNVarRange::GLOBAL).value), L"INTEGER 2");
    EXPECT_EQ(Show(*VNVar(0.5f, VNVarRange::GLOBAL).value), L"FLOAT 0.5");
    const VNVar text(std::wstring(L"hi"), VNVarRange::SYSTEM);
    EXPECT_EQ(text.range, VNVarRange::SYSTEM);
    EXPECT_EQ(Show(*text.value), L"STRING \"hi\"");
    // GetString answers the bare text, while the token's literal, as Show gives it above, carries
    // the quotes.
    EXPECT_EQ(text.GetString(), L"hi");
    EXPECT_TRUE(text.created_at.empty());
}

TEST_F(VNVarTest, CopiesCloneTheValueAndCompareWithoutCreatedAt) {
    VNVar a(3.0f, VNVarRange::DATA);
    a.created_at = L"s.txt:1";
    VNVar b(a);
    // A short value gets a token of its own in the copy; the long text in the next test does not.
    EXPECT_NE(a.value.get(), b.value.get());
    EXPECT_EQ(b.created_at, L"s.txt:1");
    EXPECT_TRUE(a == b);
    b.created_at = L"elsewhere";
    EXPECT_TRUE(a == b);
    // The range takes part in the comparison, unlike created_at, so the same value under another
    // range is a different variable.
    b.range = VNVarRange::GLOBAL;
    EXPECT_FALSE(a == b);

    VNVar c;
    c = a;
    EXPECT_EQ(c.range, VNVarRange::DATA);
    EXPECT_NE(c.value.get(), a.value.get());
    EXPECT_EQ(c.created_at, L"s.txt:1");
    // Assigning a variable to itself must leave its token in place: the address is the same
    // afterwards, whereas the assignment from a above gave c a new token.
    const Token* before = c.value.get();
    const VNVar& itself = c;
    c = itself;
    EXPECT_EQ(c.value.get(), before);
    EXPECT_EQ(Logged(), L"");
}

// A long text, which nothing changes in place, is shared by a copy: a load or a rollback
// copies the whole table of variables.
TEST_F(VNVarTest, CopiesShareALongText) {
    const VNVar text(std::wstring(4096, L'x'), VNVarRange::GLOBAL);
    const VNVar copied(text);
    VNVar assigned;
    assigned = text;
    // Both ways of copying must yield the very same token, not an equal one. Sharing holds up
    // because the setters put a new token in place instead of writing into the old one, as the
    // setter test below checks.
    EXPECT_EQ(copied.value.get(), text.value.get());
    EXPECT_EQ(assigned.value.get(), text.value.get());
    EXPECT_TRUE(copied == text);
}

TEST_F(VNVarTest, MissingValuesFailTheirChecksUnderTheirOwnNames) {
    VNVar empty;
    empty.value.reset();
    empty.created_at = L"x";
    // Copy construction has no earlier state to fall back on, so a source without a value gives a
    // default variable. The source's created_at is dropped as well.
    VNVar copy(empty);
    EXPECT_EQ(Show(*copy.value), L"UNDEFINED undefined");
    EXPECT_TRUE(copy.created_at.empty());
    EXPECT_NE(Logged().find(L"FAILED CHECK: other.value \n"), std::wstring::npos);

    VNVar kept(1.0f, VNVarRange::DATA);
    kept.created_at = L"kept";
    // Assignment does have an earlier state and keeps all of it: the failed check leaves both the
    // value and created_at of the target as they were.
    kept = empty;
    EXPECT_EQ(Show(*kept.value), L"INTEGER 1");
    EXPECT_EQ(kept.created_at, L"kept");
    EXPECT_NE(Logged().find(L"FUNCTION:operator =\n"), std::wstring::npos);

    // One condition covers a missing value on either side, and the answer is then false, not a
    // crash.
    EXPECT_FALSE(kept == empty);
    const std::wstring logged = Logged();
    EXPECT_NE(logged.find(L"FAILED CHECK: value && other.value \n"), std::wstring::npos);
    EXPECT_NE(logged.find(L"FUNCTION:operator ==\n"), std::wstring::npos);
}

// A setter may change the value but not its kind. INTEGER and FLOAT count as one kind, so writing
// 2.5 over INTEGER 1 succeeds and gives FLOAT 2.5; the same call on a string returns false and
// leaves "a" in place.
TEST_F(VNVarTest, SettersReplaceOnlyAValueOfTheSameKind) {
    struct Case {
        const char* name;
        VNVar var;
        int setter;  // 0 bool, 1 number, 2 string
        bool ok;
        const wchar_t* shown;
        // Text the log must contain, or null when the setter must succeed without logging.
        const wchar_t* check;
    } cases[] = {
        {"BoolOverBool", VNVar(true, VNVarRange::DATA), 0, true, L"BFALSE false", nullptr},
        {"NumberOverNumber", VNVar(1.0f, VNVarRange::DATA), 1, true, L"FLOAT 2.5", nullptr},
        {"StringOverString", VNVar(std::wstring(L"a"), VNVarRange::DATA), 2, true, L"STRING \"z\"", nullptr},
        {"NumberOverString", VNVar(std::wstring(L"a"), VNVarRange::DATA), 1, false, L"STRING \"a\"",
         L"FAILED CHECK: value && value->IsNumber() \n"},
        {"BoolOverNumber", VNVar(1.0f, VNVarRange::DATA), 0, false, L"INTEGER 1",
         L"FAILED CHECK: value && (value->type == Calc::TokenType::BTRUE || value->type == Calc::TokenType::BFALSE) "
         L"\n"},
        {"StringOverBool", VNVar(true, VNVarRange::DATA), 2, false, L"BTRUE true",
         L"FAILED CHECK: value && value->type == Calc::TokenType::STRING \n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holding the old token keeps it alive after the setter has replaced it, so the check
        // below can tell a replaced token from one overwritten in place.
        const std::shared_ptr<Token> old = c.var.value;
        const std::wstring oldShown = Show(*old);
        bool ok = false;
        if (c.setter == 0) ok = c.var.SetFromBool(false);
        if (c.setter == 1) ok = c.var.SetFromNum(2.5f);
        if (c.setter == 2) ok = c.var.SetFromString(L"z");
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(Show(*c.var.value), c.shown);
        // Holders of the old token keep the old value.
        EXPECT_EQ(Show(*old), oldShown);
        const std::wstring logged = Logged();
        if (c.check) {
            EXPECT_NE(logged.find(c.check), std::wstring::npos) << logged;
        } else {
            EXPECT_EQ(logged, L"");
        }
    }
}

TEST_F(VNVarTest, GettersOfTheWrongKindFailTheirChecks) {
    const VNVar text(std::wstring(L"a"), VNVarRange::DATA);
    // On the wrong kind the getters log a failed check and answer a neutral value, false or 0, so
    // a caller cannot tell that from a real false or 0 by the result alone.
    EXPECT_FALSE(text.GetBool());
    EXPECT_EQ(text.GetNumber(), 0.0);
    const std::wstring logged = Logged();
    EXPECT_NE(logged.find(L"FUNCTION:GetBool\n"), std::wstring::npos);
    EXPECT_NE(logged.find(L"FAILED CHECK: value && value->IsNumber() \n"), std::wstring::npos);
    EXPECT_TRUE(VNVar(true, VNVarRange::DATA).GetBool());
    EXPECT_EQ(VNVar(4.0f, VNVarRange::DATA).GetNumber(), 4.0);
}

TEST_F(VNVarTest, RangeNames) {
    EXPECT_EQ(GetVNVarRangeString(VNVarRange::TEMP_LOCAL), L"TEMP_LOCAL");
    EXPECT_EQ(GetVNVarRangeString(VNVarRange::TEMP_GLOBAL), L"TEMP_GLOBAL");
    EXPECT_EQ(GetVNVarRangeString(VNVarRange::DATA), L"DATA");
    EXPECT_EQ(GetVNVarRangeString(VNVarRange::GLOBAL), L"GLOBAL");
    EXPECT_EQ(GetVNVarRangeString(VNVarRange::SYSTEM), L"SYSTEM");
    EXPECT_EQ(GetVNVarRangeString(VNVarRange::SYSTEM_NON_MODIFIABLE), L"SYSTEM_NON_MODIFIABLE");
    // Read before the bad value is passed, so this shows that the six known ranges log nothing.
    EXPECT_EQ(Logged(), L"");
    // A value that matches no range gets a fallback name and a failed check.
    EXPECT_EQ(GetVNVarRangeString(static_cast<VNVarRange>(6)), L"undefined");
    EXPECT_NE(Logged().find(L"FAILED CHECK: false \n"), std::wstring::npos);
}

// A digit is refused only at the start, so "1a" fails and "a1" passes. The boolean words are
// matched with their case, which leaves "True" free. Operators are not refused as a group: "*",
// "/" and "&" are, yet "x+y" and "a[0]" pass.
TEST(VNVarName, ValidNames) {
    struct Case {
        const char* name;
        const wchar_t* text;
        bool valid;
    } const cases[] = {
        {"Empty", L"", false},       {"LeadingDigit", L"1a", false}, {"Point", L"a.b", false},
        {"Slash", L"a/b", false},    {"Star", L"a*b", false},        {"Ampersand", L"a&b", false},
        {"Blank", L"a b", false},    {"Tab", L"a\tb", false},        {"True", L"true", false},
        {"False", L"false", false},  {"Letters", L"a1", true},       {"Plus", L"x+y", true},
        {"Brackets", L"a[0]", true}, {"CapitalTrue", L"True", true}, {"NonAscii", L"\u5909\u6570", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidVarName(c.text), c.valid);
    }
}

// The same name is tried before, during and after a script side that claims "cg" is installed, so
// the answer is shown to follow the current side rather than a fixed list.
TEST(VNVarName, ObjectTypeKeywordsAreRefusedWhileTheCommandTableSaysSo) {
    EXPECT_TRUE(IsValidVarName(L"cg"));
    struct Keywords : test::DetachedScriptSide {
        bool IsObjectTypeKeyword(const tstring& word) override { return word == L"cg"; }
    } keywords;
    {
        // Installed for this block only. The side is declared outside the block, so it outlives
        // the scope object that refers to it.
        const test::ScopedSide<ScriptSide> scoped(keywords);
        EXPECT_FALSE(IsValidVarName(L"cg"));
        // The word is compared as a whole: "cg0" merely starts with the keyword and stays valid.
        EXPECT_TRUE(IsValidVarName(L"cg0"));
    }
    EXPECT_TRUE(IsValidVarName(L"cg"));
}

}  // namespace
}  // namespace tdl
