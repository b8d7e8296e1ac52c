#include "89.Misc/HelperXmlParse.h"

#include <pugixml.hpp>

#include <cstring>
#include <optional>

#include "89.Misc/HelperTextPlace.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"

namespace tdl::NHelperXML {

namespace {

// "(at line 3, column 1, byte 40)". The parser counts the bytes of the text it converted
// the file to, UTF-8, which are the file's own only when the file is UTF-8: a file in
// another encoding is placed by that count alone.
tstring WhereText(std::string_view bytes, std::size_t offset, bool utf8) {
    if (!utf8) return fmt::format(L"(at byte {} of the text converted to UTF-8)", offset);
    return NHelper::placeText(bytes, offset);
}

// Where a node stands in the parsed bytes: an element's name follows its "<", so the
// element's place is the byte before it.
std::size_t ElementOffset(const pugi::xml_node& element) {
    const std::ptrdiff_t name = element.offset_debug();
    return name > 0 ? static_cast<std::size_t>(name - 1) : 0;
}

// Where the markup of the document's last node ends, or nothing for a node read here in no
// way: an element's start tag (and whether it closed itself, "/>"), a text's characters,
// a CDATA section. Quotes are followed, so a ">" inside an attribute value ends nothing.
struct NodeEnd {
    std::size_t offset = 0;
    bool selfClosed = false;
};

std::optional<NodeEnd> EndOfLastNode(const pugi::xml_node& node, std::string_view bytes) {
    const std::ptrdiff_t start = node.offset_debug();
    if (start < 0 || static_cast<std::size_t>(start) > bytes.size()) return std::nullopt;
    const auto from = static_cast<std::size_t>(start);
    switch (node.type()) {
        case pugi::node_element: {
            char quote = '\0';
            for (std::size_t i = from; i < bytes.size(); ++i) {
                const char c = bytes[i];
                if (quote != '\0') {
                    if (c == quote) quote = '\0';
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    return NodeEnd{i + 1, i > from && bytes[i - 1] == '/'};
                }
            }
            return std::nullopt;
        }
        case pugi::node_pcdata: return NodeEnd{from, false};  // a text holds no "<"
        case pugi::node_cdata: {
            const std::size_t end = bytes.find("]]>", from);
            if (end == std::string_view::npos) return std::nullopt;
            return NodeEnd{end + 3, false};
        }
        default: return std::nullopt;
    }
}

// The end tags in `tail`, which holds only end tags, blanks, comments and processing
// instructions (markup that makes no node).
std::size_t EndTagsIn(std::string_view tail) {
    std::size_t count = 0;
    std::size_t at = 0;
    while ((at = tail.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = tail.substr(at);
        const char* close = rest.starts_with("<!--") ? "-->" : rest.starts_with("<?") ? "?>" : ">";
        const std::size_t end = tail.find(close, at + 1);
        if (end == std::string_view::npos) break;
        if (rest.starts_with("</")) ++count;
        at = end + std::strlen(close);
    }
    return count;
}

// The innermost element still open where a parse stopped with its tags mismatched, found
// from what the parser built up to there: the open elements are the first ones on the way
// from the document down through each last child, as many as that way holds elements less
// the end tags that follow its last node. Empty when that cannot be told.
pugi::xml_node OpenElement(const pugi::xml_document& document, std::string_view bytes, std::size_t stop) {
    std::size_t elements = 0;
    pugi::xml_node last;
    for (pugi::xml_node node = document.last_child(); node; node = node.last_child()) {
        last = node;
        if (node.type() != pugi::node_element) break;
        ++elements;
    }
    if (!last) return pugi::xml_node();
    const std::optional<NodeEnd> end = EndOfLastNode(last, bytes);
    if (!end || end->offset > stop) return pugi::xml_node();
    const std::size_t closed = EndTagsIn(bytes.substr(end->offset, stop - end->offset)) + (end->selfClosed ? 1 : 0);
    if (closed >= elements) return pugi::xml_node();
    std::size_t open = elements - closed;
    pugi::xml_node node = document.last_child();
    while (--open > 0) node = node.last_child();
    return node;
}

// The parser's description, and for tags that do not match, the element left open: an end
// tag that closes another element stops the parse on its name, right after its "</"; an
// element never closed stops it at the end of the file.
tstring ParseFailure(const pugi::xml_document& document, const pugi::xml_parse_result& parsed, std::string_view bytes,
                     bool utf8) {
    tstring text = NHelper::utf8ToWide(parsed.description());
    const auto offset = static_cast<std::size_t>(parsed.offset);
    if (parsed.status == pugi::status_end_element_mismatch && utf8 && offset <= bytes.size()) {
        const bool atEndTag = offset >= 2 && bytes.substr(offset - 2, 2) == "</";
        const pugi::xml_node open = OpenElement(document, bytes, atEndTag ? offset - 2 : bytes.size());
        if (open) {
            const NHelper::TextPlace opened = NHelper::placeOfByte(bytes, ElementOffset(open));
            text += fmt::format(L": <{}> opened at line {}, column {} is not closed",
                                NHelper::utf8ToWideEscaped(open.name()), opened.line, opened.column);
        }
    }
    return text + L" " + WhereText(bytes, offset, utf8);
}

// The first element nested deeper than the bound, or an empty node; the walk keeps no stack
// of its own.
pugi::xml_node FirstTooDeep(const pugi::xml_node& root) {
    class DepthCheck final : public pugi::xml_tree_walker {
    public:
        bool for_each(pugi::xml_node& node) override {
            // Children of the root stand at depth 0.
            if (node.type() != pugi::node_element || static_cast<std::size_t>(depth()) < kMaxElementDepth) return true;
            tooDeep = node;
            return false;
        }
        pugi::xml_node tooDeep;
    } check;
    // The walk is read only: the tree walker's interface asks for a node it could change.
    pugi::xml_node walked = root;
    walked.traverse(check);
    return check.tooDeep;
}

// `vnvar "g"`: an element as a message names it.
tstring NamedElement(const pugi::xml_node& element) {
    return fmt::format(L"{} \"{}\"", NHelper::utf8ToWide(element.name()),
                       NHelper::utf8ToWide(element.attribute("name").value()));
}

}  // namespace

tstring ParseDocument(pugi::xml_document& document, std::string_view bytes) {
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    const bool utf8 = parsed.encoding == pugi::encoding_utf8;
    tstring problem;
    if (parsed.status != pugi::status_ok) {
        problem = ParseFailure(document, parsed, bytes, utf8);
    } else if (const pugi::xml_node tooDeep = FirstTooDeep(document)) {
        problem = fmt::format(L"elements nested deeper than {} levels {}", kMaxElementDepth,
                              WhereText(bytes, ElementOffset(tooDeep), utf8));
    }
    if (!problem.empty()) document.reset();
    return problem;
}

tstring DepthProblem(const pugi::xml_node& document) {
    const pugi::xml_node tooDeep = FirstTooDeep(document);
    if (!tooDeep) return tstring();
    pugi::xml_node outermost;
    pugi::xml_node innermost;
    for (pugi::xml_node node = tooDeep; node; node = node.parent()) {
        if (!node.attribute("name")) continue;
        if (!innermost) innermost = node;
        outermost = node;
    }
    tstring where;
    if (outermost) where = L" in " + NamedElement(outermost);
    if (innermost != outermost) where += L" ... " + NamedElement(innermost);
    return fmt::format(L"elements nested deeper than {} levels{}", kMaxElementDepth, where);
}

}  // namespace tdl::NHelperXML
