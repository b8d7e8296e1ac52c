#pragma once

#include <functional>
#include <memory>

#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NShader;
class NTextbox;

// What saving the system variables asks of the layers above the records: the core installs
// it at start-up. A part left empty does nothing, as an engine without a command layer would.
struct SysVarsHooks {
    // Runs the saveGlobalVars command with an empty line, its result ignored: in play mode
    // the global document's variables are written anew.
    std::function<void()> saveGlobalVars;

    // Write the automatic shader's own element into the given one, and make a shader back
    // from such an element (none when it cannot be made). The shader manager installs both:
    // without it no shader exists to be saved.
    std::function<void(const NShader& shader, pugi::xml_node& into)> saveShader;
    std::function<std::shared_ptr<NShader>(const pugi::xml_node& element)> shaderFromData;

    // The text or textbox object of a name (the object manager's search, which logs an
    // object of another kind under the name); without it there is no text area.
    std::function<std::shared_ptr<NTextbox>(const tstring& name)> textareaNamed;

    // The process-wide hooks; core thread only.
    static SysVarsHooks& Installed();
};

}  // namespace tdl
