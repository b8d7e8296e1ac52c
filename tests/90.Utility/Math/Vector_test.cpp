/*
 * Checks how vectors of two and three components are read from and written to XML attributes, and
 * what happens when the node is null. Each test parses a short element, or appends one to a
 * document, then compares the whole vector or the joined attribute text. The documents are locals
 * that outlive the nodes taken from them, since a pugixml node is only a handle into its document.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Math/Vector3.h"
#include "support/LogCapture.h"

namespace tdl::CoreMath {
namespace {

// Loading discards what doc held before, so node handles taken from it earlier must not be used
// afterwards.
pugi::xml_node Load(pugi::xml_document& doc, const char* xml) {
    EXPECT_TRUE(doc.load_string(xml));
    return doc.first_child();
}

// Every attribute is followed by a space, the last one too, which is why the expected strings end
// in one.
std::string Attributes(pugi::xml_node node) {
    std::string out;
    for (auto attribute : node.attributes()) out += std::string(attribute.name()) + "=" + attribute.value() + " ";
    return out;
}

TEST(Vector, DefaultsAreZero) {
    EXPECT_EQ(Vector2<int>(), Vector2<int>(0, 0));
    EXPECT_EQ(Vector2<float>(), Vector2<float>(0, 0));
    EXPECT_EQ(Vector3<int>(), Vector3<int>(0, 0, 0));
    EXPECT_EQ(Vector3<bool>(), Vector3<bool>(false, false, false));
}

TEST(Vector, IntComponentsReadWideAndKeepTheLow32Bits) {
    struct Case {
        const char* name;
        const char* xml;
        Vector2<int> expected;
    };
    // 4294967297 is 2^32 + 1 and -4294967295 is -2^32 + 1, so the low 32 bits of both are 1.
    const Case cases[] = {
        {"FractionTruncates", R"(<v x="12.7" y="-3"/>)", {12, -3}},
        {"Low32BitsOf64", R"(<v x="4294967297" y="-4294967295"/>)", {1, 1}},
        {"MissingIsZeroWhateverHeldBefore", R"(<v y="5"/>)", {0, 5}},
        {"NotANumberIsZero", R"(<v x="abc" y=""/>)", {0, 0}},
        {"HexAsPugixmlReadsIt", R"(<v x="0x10" y="+7"/>)", {16, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document doc;
        // Starting at 99 shows that a missing attribute sets its component to 0 instead of leaving
        // it alone.
        Vector2<int> v(99, 99);
        v.LoadFromData(Load(doc, c.xml));
        EXPECT_EQ(v, c.expected);
    }
}

TEST(Vector, FloatComponentsReadAsNumbersAndSaveAtNineDigits) {
    pugi::xml_document doc;
    const Vector3<float> loaded(Load(doc, R"(<v x="0.5" y="1e2" z="-2.25"/>)"));
    EXPECT_EQ(loaded, Vector3<float>(0.5f, 100.f, -2.25f));

    auto node = doc.append_child("w");
    Vector2<float>(0.1f, 255.f).SaveToData(node);
    // Nine significant digits are enough to read any float back unchanged, which the next check
    // relies on.
    EXPECT_EQ(Attributes(node), "x=0.100000001 y=255 ");
    EXPECT_EQ(Vector2<float>(node), Vector2<float>(0.1f, 255.f));
}

TEST(Vector, IntsSaveInDecimal) {
    pugi::xml_document doc;
    auto node = doc.append_child("v");
    Vector3<int>(-7, 0, 2147483647).SaveToData(node);
    EXPECT_EQ(Attributes(node), "x=-7 y=0 z=2147483647 ");
}

TEST(Vector, BoolFlagsSaveAsWordsAndReadTheFirstLetter) {
    pugi::xml_document doc;
    auto node = doc.append_child("v");
    Vector3<bool>(true, false, true).SaveToData(node);
    EXPECT_EQ(Attributes(node), "x=true y=false z=true ");

    // "on" gives false although it reads like a yes: its first letter is neither the y nor the 1
    // that count here.
    const Vector3<bool> loaded(Load(doc, R"(<v x="yes" y="1" z="on"/>)"));
    EXPECT_EQ(loaded, Vector3<bool>(true, true, false));
}

TEST(Vector, EmptyNodeIsReportedAtItsTypesLineAndLeavesTheValue) {
    struct Case {
        const char* name;
        void (*load)();
        const wchar_t* file;
    };
    const Case cases[] = {
        {"Vector2", [] { Vector2<int>(1, 2).LoadFromData(pugi::xml_node()); }, L"Vector2.cpp"},
        {"Vector3", [] { Vector3<bool>().LoadFromData(pugi::xml_node()); }, L"Vector3.cpp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture capture;
        c.load();
        EXPECT_EQ(capture.DebuggerText(),
                  std::wstring(L"FAILED CHECK: !node.empty() \n\nFILE: Tandrel/Code/90.Utility/Math/") + c.file +
                      L" \nLINE: 22 \nFUNCTION:LoadFromData\n");
    }
    test::LogCapture capture;
    // Values other than zero tell a vector left alone from one reset to its default.
    Vector2<float> kept(3, 4);
    kept.LoadFromData(pugi::xml_node());
    EXPECT_EQ(kept, Vector2<float>(3, 4));
}

}  // namespace
}  // namespace tdl::CoreMath
