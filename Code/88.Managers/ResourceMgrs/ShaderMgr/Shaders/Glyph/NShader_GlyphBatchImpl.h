#pragma once

#include "Platform/Gl/AbstractProgram.h"
#include "Platform/Gl/Program.h"

namespace tdl {

// Text glyphs many at a time, for one draw of a whole pass over a text: each vertex brings
// its clip-space position, its corner of the glyph's picture (0 to 1 each way), the picture's
// region of the atlas page (left, top, width, height in texture coordinates), the gradient's
// stop and both colours (channels 0..1), which the glyph program takes as uniforms. The
// coverage and the shading are the glyph program's. No mask stage: masked text is drawn one
// glyph at a time. GL thread only.
class NShader_GlyphBatchImpl : public platform::gl::AbstractProgram {
public:
    static constexpr unsigned kPositionLocation = 0;
    static constexpr unsigned kTextureCoordinatesLocation = 1;
    static constexpr unsigned kRegionLocation = 2;
    static constexpr unsigned kColour0StopLocation = 3;
    static constexpr unsigned kColour0Location = 4;
    static constexpr unsigned kColour1Location = 5;
    static constexpr unsigned kFontUnit = 0;

    // Builds the program; needs a current OpenGL ES 3.0 context.
    NShader_GlyphBatchImpl();

    void Use() const { _program.Use(); }

private:
    platform::gl::Program _program;
};

}  // namespace tdl
