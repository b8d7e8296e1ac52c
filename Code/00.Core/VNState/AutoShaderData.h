#pragma once

#include <memory>

#include "90.Utility/Singleton/InstalledSide.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NShader;

// How the system variables save and load their automatic shader, which only the object
// shaders above the records can write and make again. The core installs it when it builds
// the shader manager. Before that, no shader exists to be saved, so the settings save none and
// load none: a run without shaders (a tool, a test of the records) is a state the engine
// runs in, and the settings ask InstalledOrNull.
class AutoShaderData : public InstalledSide<AutoShaderData> {
public:
    // Writes the shader's own element into `into`.
    virtual void Save(const NShader& shader, pugi::xml_node& into) = 0;
    // A shader made back from such an element; none when it cannot be made.
    virtual std::shared_ptr<NShader> FromData(const pugi::xml_node& element) = 0;

protected:
    // Not deleted through this class: the installed one lives as long as the process state.
    ~AutoShaderData() = default;
};

}  // namespace tdl
