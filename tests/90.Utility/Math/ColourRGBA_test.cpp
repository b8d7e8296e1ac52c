/*
 * Checks how a Colour is written to and read from the attributes r, g, b and a of an XML node.
 * Saving appends the four as number texts, and loading takes the first attribute of each name,
 * with zero for a missing one. Values outside 0 to 255 pass through unchanged. Reports of failed
 * checks are read through LogCapture, and the last test switches the process locale and puts it
 * back.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "90.Utility/Math/ColourRGBA.h"
#include "support/LogCapture.h"

namespace tdl::CoreMath {
namespace {

// Lists attributes in document order and keeps repeated names, so a second save shows up. Each
// entry ends in a space, the last one too.
std::string Attributes(pugi::xml_node node) {
    std::string out;
    for (auto attribute : node.attributes()) out += std::string(attribute.name()) + "=" + attribute.value() + " ";
    return out;
}

TEST(Colour, DefaultsAndSharedConstants) {
    EXPECT_EQ(Colour(), Colour(255, 255, 255, 255));
    EXPECT_EQ(Colour::White, Colour(255, 255, 255, 255));
    EXPECT_EQ(Colour::Black, Colour(0, 0, 0, 255));
    EXPECT_NE(Colour(1, 2, 3, 4), Colour(1, 2, 3, 4.5f));
}

TEST(Colour, SavesChannelsInOrderAtNineDigitsUnclamped) {
    pugi::xml_document doc;
    auto node = doc.append_child("CColour");
    Colour(255.f, 0.1f, -5.f, 127.5f).SaveToData(node);
    // Nine significant digits are enough to get any float back, which is why 0.1f shows as
    // 0.100000001.
    EXPECT_EQ(Attributes(node), "r=255 g=0.100000001 b=-5 a=127.5 ");
}

TEST(Colour, SavingTwiceAppendsAndLoadingReadsTheFirstSet) {
    pugi::xml_document doc;
    auto node = doc.append_child("c");
    Colour(1, 2, 3, 4).SaveToData(node);
    Colour(9, 9, 9, 9).SaveToData(node);
    EXPECT_EQ(Attributes(node), "r=1 g=2 b=3 a=4 r=9 g=9 b=9 a=9 ");
    EXPECT_EQ(Colour(node), Colour(1, 2, 3, 4));
}

TEST(Colour, LoadReadsEveryChannelAndMissingOnesAreZero) {
    struct Case {
        const char* name;
        const char* xml;
        Colour expected;
    };
    // Number texts are read as far as they make sense: "12px" gives 12, "  7" gives 7 and "abc"
    // gives 0.
    const Case cases[] = {
        {"AllFour", R"(<c r="10" g="20.5" b="300" a="128"/>)", {10, 20.5f, 300, 128}},
        {"NoAlphaIsTransparent", R"(<c r="10" g="20" b="30"/>)", {10, 20, 30, 0}},
        {"NotANumberIsZero", R"(<c r="abc" g="-1e1" b="  7" a="12px"/>)", {0, -10, 7, 12}},
        {"NoAttributes", R"(<c/>)", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        // Starts with non-zero channels, so one that loading failed to overwrite would show.
        Colour colour(1, 2, 3, 4);
        colour.LoadFromData(doc.first_child());
        EXPECT_EQ(colour, c.expected);
    }
}

TEST(Colour, EmptyNodeIsReportedAndLeavesWhite) {
    test::LogCapture capture;
    // The braces matter: with parentheses this line would declare a function.
    const Colour colour{pugi::xml_node()};
    EXPECT_EQ(colour, Colour::White);
    // The text includes the source position of the check, so edits above it in ColourRGBA.cpp
    // change what must be expected here.
    EXPECT_EQ(capture.DebuggerText(),
              L"FAILED CHECK: !node.empty() \n\nFILE: Tandrel/Code/90.Utility/Math/ColourRGBA.cpp \nLINE: 31 "
              L"\nFUNCTION:LoadFromData\n");
}

TEST(Colour, NodeThatTakesNoAttributesGetsNothingAndNoReport) {
    test::LogCapture capture;
    pugi::xml_document doc;
    // Text nodes cannot hold attributes in pugixml, so appending one has no effect.
    auto text = doc.append_child(pugi::node_pcdata);
    Colour(1, 2, 3, 4).SaveToData(text);
    Colour(1, 2, 3, 4).SaveToData(pugi::xml_node());
    EXPECT_EQ(Attributes(text), "");
    EXPECT_EQ(capture.DebuggerText(), L"");
}

TEST(Colour, SaveAndLoadRoundTripExactly) {
    // The third value needs the full digits: printed with six it would come back as 255.
    const Colour original(0.1f, 1.0f / 3.0f, 254.99998f, -0.0f);
    pugi::xml_document doc;
    auto node = doc.append_child("c");
    original.SaveToData(node);
    EXPECT_EQ(Colour(node), original);
}

TEST(Colour, NumberTextsIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the text behind the returned pointer.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    pugi::xml_document doc;
    auto node = doc.append_child("c");
    Colour(0.5f, 1.25f, 2, 3).SaveToData(node);
    const std::string text = Attributes(node);
    const Colour loaded(node);
    // The locale belongs to the whole process, so it is restored once both conversions are done
    // and before any check can fail.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "r=0.5 g=1.25 b=2 a=3 ");
    EXPECT_EQ(loaded, Colour(0.5f, 1.25f, 2, 3));
}

}  // namespace
}  // namespace tdl::CoreMath
