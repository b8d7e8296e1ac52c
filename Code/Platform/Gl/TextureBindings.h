#pragma once

namespace tdl::platform::gl {

// The textures GL has bound on its units, as the engine last bound them, so that binding a
// texture where it is bound already makes no GL call: most sprites of a frame share their
// picture. Every texture binding goes through here; a deleted name is dropped (GL unbinds
// it), and a context made current starts with nothing known. GL thread only.
class TextureBindings {
public:
    // Binds the texture on the unit for drawing.
    static void Bind(unsigned unit, unsigned target, unsigned name);
    // Binds the texture on the unit and leaves that unit active, for editing the texture.
    static void BindActive(unsigned unit, unsigned target, unsigned name);
    // GL unbinds a deleted texture from every unit.
    static void Deleted(unsigned name);
    // Nothing is known of the units: the next binds reach GL whatever they ask.
    static void ForgetAll();
};

}  // namespace tdl::platform::gl
