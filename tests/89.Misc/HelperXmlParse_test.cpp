/*
 * Checks the message ParseDocument returns for the bytes of an XML text, empty on success, and
 * that a failed parse leaves the document empty. Each case pins the whole message, with lines and
 * columns counted from 1 and bytes from 0. The cases range from unclosed and unmatched tags to
 * other syntax faults, the depth bound and text that is not UTF-8.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "89.Misc/HelperXmlParse.h"

namespace tdl::NHelperXML {
namespace {

// `depth` elements, each inside the one before.
std::string Nested(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "<d>";
    for (std::size_t i = 0; i < depth; ++i) text += "</d>";
    return text;
}

// What is wrong with a file is said with the line and column an editor shows, beside the
// byte; a tag left open names its element and the place where it opens.
TEST(XmlParse, SaysWhereAFileGoesWrong) {
    struct Case {
        const char* name;
        // A std::string, because the NotUtf8 case contains NULs and needs its length of 14 given.
        // Its seven two-byte characters become seven bytes, of which byte 5 is the b; that
        // position fits no byte of the file, so no line or column is given.
        std::string bytes;
        std::wstring problem;
    };
    // DeeperThanAllowed adds an outer r, so the last of the 2048 nested elements is at level 2049.
    // It follows 2047 tags of 3 bytes, which gives column 6141 + 1 = 6142, and the 4 bytes of the
    // first line make it byte 6145. In ColumnsCountCharacters the two letters take 5 bytes but 2
    // columns, so byte 15 is column 13.
    const Case cases[] = {
        {"Valid", "<?xml version=\"1.0\"?>\n<a>\n\t<b x=\"1\"/>\n</a>\n", L""},
        {"UnclosedAtTheEnd", "<Vantrelle>\n  <Settings lang=\"eng\">\n  <GameSettings/>\n",
         L"Start-end tags mismatch: <Settings> opened at line 2, column 3 is not closed (at line 3, column 18, byte "
         L"53)"},
        {"OuterUnclosedAfterAClosedOne", "<a>\n<b>text</b>\n",
         L"Start-end tags mismatch: <a> opened at line 1, column 1 is not closed (at line 2, column 12, byte 15)"},
        {"InnermostOfTwoUnclosed", "<a>\n<b x=\"/>\">\n<c/>",
         L"Start-end tags mismatch: <b> opened at line 2, column 1 is not closed (at line 3, column 4, byte 18)"},
        {"EndTagInACommentClosesNothing", "<a><!-- </a> -->",
         L"Start-end tags mismatch: <a> opened at line 1, column 1 is not closed (at line 1, column 16, byte 15)"},
        {"CDataLast", "<r><a><![CDATA[</a>]]></a>",
         L"Start-end tags mismatch: <r> opened at line 1, column 1 is not closed (at line 1, column 26, byte 25)"},
        {"EndTagOfAnother", "<a>\r\n<b>\r\n</a>",
         L"Start-end tags mismatch: <b> opened at line 2, column 1 is not closed (at line 3, column 3, byte 12)"},
        {"EndTagWithNothingOpen", "<a/></a>", L"Start-end tags mismatch (at line 1, column 7, byte 6)"},
        {"ColumnsCountCharacters", "<a t=\"\xC3\xA4\xE3\x81\x82\"></b>",
         L"Start-end tags mismatch: <a> opened at line 1, column 1 is not closed (at line 1, column 13, byte 15)"},
        {"ByteOrderMark", "\xEF\xBB\xBF<a>\n<b>",
         L"Start-end tags mismatch: <b> opened at line 2, column 1 is not closed (at line 2, column 3, byte 9)"},
        {"OtherFault", "<a>\n<b x=1/></a>", L"Error parsing element attribute (at line 2, column 6, byte 9)"},
        {"AsDeepAsAllowed", Nested(kMaxElementDepth), L""},
        {"DeeperThanAllowed", "<r>\n" + Nested(kMaxElementDepth) + "</r>",
         L"elements nested deeper than 2048 levels (at line 2, column 6142, byte 6145)"},
        {"NotUtf8", std::string("<\0a\0>\0<\0/\0b\0>\0", 14),
         L"Start-end tags mismatch (at byte 5 of the text converted to UTF-8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        EXPECT_EQ(ParseDocument(document, c.bytes), c.problem);
        // A refused file leaves nothing to read.
        EXPECT_EQ(!document.first_child(), !c.problem.empty());
    }
}

}  // namespace
}  // namespace tdl::NHelperXML
