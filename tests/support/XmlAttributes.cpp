/*
 * Lists an element's attributes as name=value texts in document order, so tests can compare order
 * too.
 */
#include "support/XmlAttributes.h"

namespace tdl::test {

std::vector<std::string> AttributeTexts(const pugi::xml_node& element) {
    std::vector<std::string> texts;
    for (const pugi::xml_attribute& a : element.attributes()) texts.push_back(std::string(a.name()) + "=" + a.value());
    return texts;
}

}  // namespace tdl::test
