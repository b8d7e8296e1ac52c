#include "Platform/Gl/TextureBindings.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstddef>

namespace tdl::platform::gl {

namespace {

// The units the engine binds on (OpenGL ES 3.0 offers at least 16 to fragment shaders);
// others are bound without being remembered.
constexpr unsigned kKnownUnits = 16;
constexpr unsigned kUnknown = ~0u;

// ORDER of the targets the engine binds.
constexpr GLenum kTargets[] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP};

struct Units {
    unsigned active = kUnknown;
    // The name bound per unit and target; kUnknown where GL may hold anything.
    std::array<std::array<unsigned, std::size(kTargets)>, kKnownUnits> bound;

    Units() { Forget(); }
    void Forget() {
        active = kUnknown;
        for (auto& unit : bound) unit.fill(kUnknown);
    }
    // The slot of the unit and target, or null for one not remembered.
    unsigned* Slot(unsigned unit, unsigned target) {
        if (unit >= kKnownUnits) return nullptr;
        for (std::size_t i = 0; i < std::size(kTargets); ++i) {
            if (kTargets[i] == target) return &bound[unit][i];
        }
        return nullptr;
    }
    void Activate(unsigned unit) {
        if (active == unit) return;
        glActiveTexture(GL_TEXTURE0 + unit);
        active = unit;
    }
};

Units& Known() {
    static Units units;
    return units;
}

}  // namespace

void TextureBindings::Bind(unsigned unit, unsigned target, unsigned name) {
    Units& known = Known();
    unsigned* slot = known.Slot(unit, target);
    // A draw samples the unit whichever one is active.
    if (slot && *slot == name) return;
    known.Activate(unit);
    glBindTexture(target, name);
    if (slot) *slot = name;
}

void TextureBindings::BindActive(unsigned unit, unsigned target, unsigned name) {
    Bind(unit, target, name);
    Known().Activate(unit);
}

void TextureBindings::Deleted(unsigned name) {
    for (auto& unit : Known().bound) {
        for (unsigned& bound : unit) {
            if (bound == name) bound = 0;
        }
    }
}

void TextureBindings::ForgetAll() { Known().Forget(); }

}  // namespace tdl::platform::gl
