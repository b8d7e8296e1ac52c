#pragma once

#include <functional>
#include <memory>

#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NShader;

// What saving the system variables asks of the shader manager above the records.
struct SysVarsHooks {
    // Write the automatic shader's own element into the given one, and make a shader back
    // from such an element (none when it cannot be made). The shader manager installs both:
    // without it no shader exists to be saved.
    std::function<void(const NShader& shader, pugi::xml_node& into)> saveShader;
    std::function<std::shared_ptr<NShader>(const pugi::xml_node& element)> shaderFromData;

    // The process-wide hooks; core thread only.
    static SysVarsHooks& Installed();
};

}  // namespace tdl
