#pragma once

namespace tdl::platform::gl {

// The program GL has in use, as the engine last made it current, so that making a program
// current where it is already makes no GL call: each sprite of a frame sets its matrix
// through the program the sprite before it drew with. Every glUseProgram goes through here,
// and a context made current starts with nothing known; code that makes a program current
// past here drops the record. A program deleted while in use stays in use, under its name,
// until another one is made current, so the record holds through deletions. GL thread only.
class ProgramBinding {
public:
    static void Use(unsigned name);
    // Nothing is known of the program in use: the next Use reaches GL whatever it asks.
    static void Forget();
};

}  // namespace tdl::platform::gl
