#pragma once

#include <memory>

namespace pugi {
class xml_node;
}

namespace tdl {

class NShader;

// The object shader of a saved element, made by the loader of the class the element names;
// none after the failed check "false" for a name of no shader class.
std::unique_ptr<NShader> LoadShaderFromData(const pugi::xml_node& shader_node);

}  // namespace tdl
