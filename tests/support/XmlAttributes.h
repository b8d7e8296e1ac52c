#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace tdl::test {

// The element's attributes as "name=value", in document order: what a save writes, in one
// comparable list.
std::vector<std::string> AttributeTexts(const pugi::xml_node& element);

}  // namespace tdl::test
