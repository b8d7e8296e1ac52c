#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <sstream>
#include <string>

#include "88.Managers/GameStateMgr/RollbackDocument.h"

namespace tdl {
namespace {

// The document as a slot file would hold it, and as written without indents: two points
// of view, so that a value changed by the way back shows in one of them at least.
std::string Text(const pugi::xml_document& doc) {
    std::ostringstream indented;
    doc.save(indented, "\t", pugi::format_indent, pugi::encoding_utf8);
    std::ostringstream raw;
    doc.save(raw, "", pugi::format_raw, pugi::encoding_utf8);
    return indented.str() + "\n----\n" + raw.str();
}

// Elements v0 ... v(count - 1) under "Variables", each with a value holding its number.
void Variables(pugi::xml_node parent, int count, int first = 0) {
    pugi::xml_node variables = parent.append_child("Variables");
    for (int i = first; i < first + count; ++i) {
        pugi::xml_node var = variables.append_child("vnvar");
        var.append_attribute("name").set_value(("v" + std::to_string(i)).c_str());
        var.append_child("value").append_attribute("literal").set_value(i);
    }
}

void Build(pugi::xml_document& doc, const std::function<void(pugi::xml_node)>& fill) {
    doc.reset();
    fill(doc);
}

// The document comes back as it went in, whatever its text holds and whatever point came
// before it (the pieces it shares with that point included).
TEST(RollbackDocument, GivesBackTheDocumentItWasMadeFrom) {
    using Fill = std::function<void(pugi::xml_node)>;
    const Fill big = [](pugi::xml_node root) { Variables(root.append_child("SysVars"), 20000); };
    struct Case {
        const char* name;
        Fill document;
        Fill previous;  // null: no point before
    };
    const Case cases[] = {
        {"Empty", [](pugi::xml_node) {}, nullptr},
        {"TabsLineEndsAndMarkupInValues",
         [](pugi::xml_node root) {
             pugi::xml_node info = root.append_child("Info");
             info.append_attribute("text").set_value("a\tb\r\nc\rd\ne  \"q\" 'p' <x> & y");
             info.append_attribute("empty").set_value("");
             info.append_attribute("wide").set_value("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB2");
         },
         nullptr},
        {"TextWhitespaceAndCData",
         [](pugi::xml_node root) {
             pugi::xml_node line = root.append_child("Line");
             line.append_child(pugi::node_pcdata).set_value(" \n\t ");
             line.append_child("b").append_child(pugi::node_pcdata).set_value("  two\r\nlines  ");
             line.append_child(pugi::node_cdata).set_value("<not markup> & ]]");
         },
         nullptr},
        {"ManyPiecesNothingBefore", big, nullptr},
        {"SameAsThePointBefore", big, big},
        {"OneValueChanged",
         [](pugi::xml_node root) {
             Variables(root.append_child("SysVars"), 20000);
             root.child("SysVars")
                 .child("Variables")
                 .find_child_by_attribute("name", "v9000")
                 .child("value")
                 .attribute("literal")
                 .set_value("changed");
         },
         big},
        {"ElementsAddedAndRemoved",
         [](pugi::xml_node root) {
             pugi::xml_node sys = root.append_child("SysVars");
             Variables(sys, 100, 0);
             Variables(sys, 19000, 1000);
             Variables(sys, 50, 50000);
         },
         big},
        {"ShorterThanThePointBefore", [](pugi::xml_node root) { Variables(root, 3); }, big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document previousDoc;
        std::shared_ptr<const RollbackDocument> previous;
        if (c.previous) {
            Build(previousDoc, c.previous);
            previous = RollbackDocument::Pack(previousDoc, nullptr);
        }
        pugi::xml_document doc;
        Build(doc, c.document);
        const std::shared_ptr<const RollbackDocument> packed = RollbackDocument::Pack(doc, previous.get());

        pugi::xml_document back;
        back.append_child("Stale");
        ASSERT_TRUE(packed->Unpack(back));
        EXPECT_EQ(Text(back), Text(doc));
        if (previous) {
            pugi::xml_document previousBack;
            ASSERT_TRUE(previous->Unpack(previousBack));
            EXPECT_EQ(Text(previousBack), Text(previousDoc)) << "the point before is left as it was";
        }
    }
}

}  // namespace
}  // namespace tdl
