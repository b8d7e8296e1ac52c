/*
 * Checks that a variable written as an XML element reads back as the same variable, and that an
 * element with a broken structure yields the default one plus a logged check. Save writes into the
 * fixture's document and hands back text; Load parses text into that same document and builds a
 * variable from its first element. Only strings and VNVar objects pass between the two, since each
 * call empties the document. Some tests feed Load with handwritten XML, so reading is tested apart
 * from writing.
 */
#include <sstream>

#include <pugixml.hpp>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "ExprFixture.h"

namespace tdl {
namespace {

using Calc::Token;
using Calc::TokenType;

// Raw formatting adds no indentation or line breaks, which is what lets the tests compare whole
// elements byte for byte. Output is UTF-8, pugixml's default.
std::string Xml(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// The document is a member because pugixml nodes are mere handles into it: a node taken in one
// call is dead once the next Save or Load resets the document.
class VNVarSaveTest : public test::ExprTest {
protected:
    // Saves the variable under a fresh root and answers the element's XML.
    std::string Save(const VNVar& var, const std::wstring& name) {
        doc.reset();
        pugi::xml_node root = doc.append_child("root");
        EXPECT_TRUE(var.SaveObjToData(root, name));
        // The root was created empty just above, so its first child is what SaveObjToData
        // appended. Had it appended nothing, the null node would print as an empty string.
        return Xml(root.first_child());
    }
    VNVar Load(const std::string& xml) {
        doc.reset();
        // An EXPECT rather than an ASSERT, because ASSERT cannot be used in a function that
        // returns a value. After a parse error the test goes on with whatever was parsed.
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        return VNVar::CreateFromData(doc.first_child());
    }
    pugi::xml_document doc;
};

TEST_F(VNVarSaveTest, PlainValuesAreWrittenByteExactAndReadBack) {
    struct Case {
        const char* name;
        VNVar var;
        // The literal of a string keeps its surrounding quotes, so hi is stored as "hi" with both
        // quotes escaped. A number leaves the literal empty, and the other kinds write number 0.
        const char* xml;
    } const cases[] = {
        {"String", VNVar(std::wstring(L"hi"), VNVarRange::DATA),
         R"(<vnvar name="v" range="2" created_at=""><value type="6" literal="&quot;hi&quot;" number="0"/></vnvar>)"},
        {"Integer", VNVar(3.0f, VNVarRange::GLOBAL),
         R"(<vnvar name="v" range="3" created_at=""><value type="4" literal="" number="3"/></vnvar>)"},
        {"True", VNVar(true, VNVarRange::SYSTEM),
         R"(<vnvar name="v" range="4" created_at=""><value type="46" literal="true" number="0"/></vnvar>)"},
        {"Undefined", VNVar(),
         R"(<vnvar name="v" range="0" created_at=""><value type="0" literal="undefined" number="0"/></vnvar>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Save(c.var, L"v"), c.xml);
        // Reads the expected text, not Save's output, so a matching mistake in writer and reader
        // cannot cancel out.
        const VNVar back = Load(c.xml);
        EXPECT_TRUE(back == c.var);
    }
    EXPECT_EQ(Logged(), L"");
}

// Seventeen significant digits are enough to restore any finite double exactly. Fixed notation
// holds for decimal exponents from -4 to 16: 1e16 is written out in full and 1e17 gets an
// exponent, just as 0.0001 stays fixed and 0.00001 does not.
TEST_F(VNVarSaveTest, NumbersUseSeventeenDigitsAndReadBackExactly) {
    VNVar var(std::wstring(), VNVarRange::TEMP_GLOBAL);
    struct Case {
        const char* name;
        double number;
        TokenType type;
        const char* written;
    } const cases[] = {
        {"Tenth", 0.1, TokenType::FLOAT, "0.10000000000000001"},
        {"Half", 0.5, TokenType::FLOAT, "0.5"},
        {"One", 1.0, TokenType::INTEGER, "1"},
        {"IntMin", -2147483648.0, TokenType::INTEGER, "-2147483648"},
        {"Large", 1e300, TokenType::FLOAT, "1.0000000000000001e+300"},
        {"Infinity", HUGE_VAL, TokenType::FLOAT, "inf"},
        {"MinusInfinity", -HUGE_VAL, TokenType::FLOAT, "-inf"},
        {"MinusZero", -0.0, TokenType::FLOAT, "-0"},
        {"LastWholeInFixed", 1e16, TokenType::FLOAT, "10000000000000000"},
        {"FirstWholeWithExponent", 1e17, TokenType::FLOAT, "1e+17"},
        {"TenThousandth", 0.0001, TokenType::FLOAT, "0.0001"},
        {"HundredThousandth", 0.00001, TokenType::FLOAT, "1.0000000000000001e-05"},
        {"Fraction", 123456789.125, TokenType::FLOAT, "123456789.125"},
        {"Subnormal", 5e-324, TokenType::FLOAT, "4.9406564584124654e-324"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type is given, not derived from the number, so whole values such as 1e16 and -0.0
        // can be FLOAT here.
        var.value = std::make_shared<Token>(c.type, c.number);
        var.created_at = L"s.txt:3";
        const std::string xml = Save(var, L"\u5909");
        // The closing quote is part of the search; without it "1" would also match the start of
        // "1e+17".
        EXPECT_NE(xml.find(std::string("number=\"") + c.written + "\""), std::string::npos) << xml;
        // The three bytes are the UTF-8 form of U+5909, the name passed to Save.
        EXPECT_NE(xml.find("name=\"\xE5\xA4\x89\" range=\"1\" created_at=\"s.txt:3\""), std::string::npos) << xml;
        const VNVar back = Load(xml);
        EXPECT_EQ(back.value->type, c.type);
        // Compares exactly, with no tolerance. Since -0.0 equals 0.0, the sign of MinusZero is
        // held by the written "-0" above, not by this line.
        EXPECT_EQ(back.value->number, c.number);
        EXPECT_EQ(back.created_at, L"s.txt:3");
    }
}

TEST_F(VNVarSaveTest, NestedContainersRoundTrip) {
    // Builds a map holding a list, so the outer list of two maps is three containers deep. The
    // quote inside a"b and the accented key exercise escaping and encoding below the top level.
    auto makeMap = [](double n) {
        auto map = std::make_shared<Calc::HashMapToken>();
        auto list = std::make_shared<Calc::ListToken>();
        list->elements = {std::make_shared<Token>(n), std::make_shared<Token>(std::wstring(L"a\"b"))};
        map->entries.emplace(L"list", list);
        map->entries.emplace(L"k\u00E9y", std::make_shared<Token>(false));
        return map;
    };
    auto outer = std::make_shared<Calc::ListToken>();
    outer->elements = {makeMap(1), makeMap(2.5)};
    VNVar var;
    var.range = VNVarRange::DATA;
    var.value = outer;
    const VNVar back = Load(Save(var, L"nested"));
    EXPECT_TRUE(back == var);
    // The rebuilt object must really be a ListToken, since code that reaches the elements casts to
    // that class.
    ASSERT_NE(dynamic_cast<Calc::ListToken*>(back.value.get()), nullptr);

    VNVar empty;
    empty.value = std::make_shared<Calc::ListToken>();
    const std::string xml = Save(empty, L"e");
    // An empty list still writes its list_content element. Leaving it out would make the list
    // unreadable, as the ListWithoutContent case below shows.
    EXPECT_NE(xml.find(R"(<value type="9" literal="LIST" number="0"><list_content/></value>)"), std::string::npos)
        << xml;
    EXPECT_TRUE(Load(xml) == empty);
    EXPECT_EQ(Logged(), L"");
}

// Each row breaks the structure in one place, and one bad part discards the whole variable: in
// ListElementMisnamed the first list element is fine, yet nothing of the list is kept.
TEST_F(VNVarSaveTest, UnreadableElementsGiveTheDefaultVariable) {
    struct Case {
        const char* name;
        const char* xml;
        const wchar_t* check;
    } const cases[] = {
        {"WrongElement", R"(<var range="2"><value type="4" number="1"/></var>)",
         L"FAILED CHECK: tstring(vnvar_node.name()) == L\"vnvar\" \n"},
        {"NoValue", R"(<vnvar range="2"/>)", L"FAILED CHECK: tstring(node.name()) == L\"value\" \n"},
        {"ListWithoutContent", R"(<vnvar range="2"><value type="9"/></vnvar>)", L"FAILED CHECK: content_node \n"},
        {"ListElementMisnamed",
         R"(<vnvar range="2"><value type="9"><list_content><value type="4"/><other/></list_content></value></vnvar>)",
         L"FAILED CHECK: value \n"},
        {"PairMisnamed",
         R"(<vnvar range="2"><value type="10"><hashmap_content><p name="a"><value type="4"/></p></hashmap_content></value></vnvar>)",
         L"FAILED CHECK: tstring(value_node.name()) == L\"pair\" \n"},
        {"PairWithoutName",
         R"(<vnvar range="2"><value type="10"><hashmap_content><pair><value type="4"/></pair></hashmap_content></value></vnvar>)",
         L"FAILED CHECK: value_node.attribute(L\"name\") \n"},
        {"PairWithoutValue",
         R"(<vnvar range="2"><value type="10"><hashmap_content><pair name="a"/></hashmap_content></value></vnvar>)",
         L"FAILED CHECK: value_node.child(L\"value\") \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VNVar back = Load(c.xml);
        // Every row with a vnvar element says range 2, so TEMP_LOCAL shows that the range already
        // present in the element is dropped along with the value.
        EXPECT_EQ(back.range, VNVarRange::TEMP_LOCAL);
        EXPECT_EQ(back.value->type, TokenType::UNDEFINED);
        // The log quotes the source text of the failed condition, so renaming a variable in the
        // loader's checks changes these strings too.
        EXPECT_NE(Logged().find(c.check), std::wstring::npos);
    }
    Load(R"(<x/>)");
    EXPECT_NE(Logged().find(L"INFO: vnvar_node.name: 'x'\n"), std::wstring::npos);
}

TEST_F(VNVarSaveTest, ReadingKeepsWhatTheElementSays) {
    // Missing attributes read as zero and empty; duplicate keys keep the first pair; an
    // INTEGER keeps its stored number as written.
    const VNVar bare = Load(R"(<vnvar><value/></vnvar>)");
    EXPECT_EQ(bare.range, VNVarRange::TEMP_LOCAL);
    // Not quite the default variable: its literal is empty, whereas a default one shows as
    // "UNDEFINED undefined".
    EXPECT_EQ(test::Show(*bare.value), L"UNDEFINED");
    const VNVar dup =
        Load(R"(<vnvar range="3"><value type="10"><hashmap_content><pair name="k"><value type="4" number="1"/></pair>)"
             R"(<pair name="k"><value type="4" number="2"/></pair></hashmap_content></value></vnvar>)");
    // Casting to a reference throws if the value is no map, which ends the test as a failure.
    const auto& map = dynamic_cast<const Calc::HashMapToken&>(*dup.value);
    ASSERT_EQ(map.entries.size(), 1u);
    EXPECT_EQ(map.entries.at(L"k")->number, 1.0);
    EXPECT_EQ(Load(R"(<vnvar><value type="4" number="2.5"/></vnvar>)").value->number, 2.5);
    // An unknown type number is not refused: the token keeps its literal, and the log stays empty.
    EXPECT_EQ(test::Show(*Load(R"(<vnvar><value type="99" literal="?" number="x"/></vnvar>)").value), L"other ?");
    EXPECT_EQ(Logged(), L"");
}

}  // namespace
}  // namespace tdl
