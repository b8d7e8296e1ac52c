#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>

#include "Platform/Gl/AbstractProgram.h"
#include "Platform/Gl/Program.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl::platform::gl {

// The flat program: each vertex placed by one matrix and coloured by one colour, the
// textured form multiplying that colour with its texture. Positions are attribute 0 (three
// floats), texture coordinates attribute 1 (two floats).
class FlatProgram : public AbstractProgram {
public:
    static constexpr unsigned kPositionLocation = 0;
    static constexpr unsigned kTextureCoordinatesLocation = 1;
    static constexpr unsigned kTextureUnit = 0;

    // Needs a current context; nothing with the compiler's or linker's log in `error`.
    static std::optional<FlatProgram> Build(bool textured, std::string& error);
    // The textured form whose texture coordinates go through a texture matrix first
    // (identity until one is set).
    static std::optional<FlatProgram> BuildTextureTransformed(std::string& error);
    // The textured form without the colour: the texture as the textured form shows it in
    // white, which changes no channel, with less work per pixel. Use's colour goes nowhere.
    static std::optional<FlatProgram> BuildUntinted(std::string& error);

    // Makes the program current and sets its uniforms.
    void Use(const glm::mat4& transformationProjection, const glm::vec4& colour) const;
    // The texture matrix of the texture-transformed form (nothing for the others). Call
    // while the program is in use.
    void SetTextureMatrix(const glm::mat3& matrix) const;
    // Binds the texture to the program's texture unit (the textured form samples it).
    void BindTexture(const Texture2D& texture) const;

    bool Textured() const { return _textured; }
    const Program& GlProgram() const { return _program; }

private:
    FlatProgram(Program program, bool textured);
    static std::optional<FlatProgram> Build(const char* vertex, const char* fragment, bool textured,
                                            std::string& error);

    Program _program;
    bool _textured;
    int _matrixLocation;
    int _colourLocation;
    int _textureMatrixLocation;
};

}  // namespace tdl::platform::gl
