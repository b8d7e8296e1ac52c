/*
 * Builds the variants of the flat program from two vertex and three fragment shaders, and sets
 * their uniforms. Each public builder picks a pair of shaders and hands it to the private Build,
 * which fixes the attribute locations; the constructor then looks up the uniforms once and gives
 * the textured forms their starting values. A uniform that a variant lacks has location -1, which
 * lets one class serve them all. Use comes before SetTextureMatrix, since GL writes uniforms to
 * the program in use.
 */
#include "Platform/Gl/FlatProgram.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

namespace tdl::platform::gl {

namespace {

// Positions arrive as three floats and GL fills in w as 1, so the matrix's translation takes
// effect.
constexpr const char* kVertexSource = R"(#version 300 es
uniform highp mat4 transformationProjectionMatrix;
layout(location = 0) in highp vec4 position;
layout(location = 1) in mediump vec2 textureCoordinates;
out mediump vec2 interpolatedTextureCoordinates;
void main() {
    interpolatedTextureCoordinates = textureCoordinates;
    gl_Position = transformationProjectionMatrix * position;
}
)";

// The same, with the texture coordinates moved by a 3x3 matrix (a tile of a sheet).
constexpr const char* kTransformedVertexSource = R"(#version 300 es
uniform highp mat4 transformationProjectionMatrix;
uniform mediump mat3 textureMatrix;
layout(location = 0) in highp vec4 position;
layout(location = 1) in mediump vec2 textureCoordinates;
out mediump vec2 interpolatedTextureCoordinates;
void main() {
    interpolatedTextureCoordinates = (textureMatrix * vec3(textureCoordinates, 1.0)).xy;
    gl_Position = transformationProjectionMatrix * position;
}
)";

constexpr const char* kPlainFragmentSource = R"(#version 300 es
uniform lowp vec4 color;
out lowp vec4 fragmentColor;
void main() {
    fragmentColor = color;
}
)";

constexpr const char* kTexturedFragmentSource = R"(#version 300 es
uniform lowp vec4 color;
uniform lowp sampler2D textureData;
in mediump vec2 interpolatedTextureCoordinates;
out lowp vec4 fragmentColor;
void main() {
    fragmentColor = color * texture(textureData, interpolatedTextureCoordinates);
}
)";

constexpr const char* kUntintedFragmentSource = R"(#version 300 es
uniform lowp sampler2D textureData;
in mediump vec2 interpolatedTextureCoordinates;
out lowp vec4 fragmentColor;
void main() {
    fragmentColor = texture(textureData, interpolatedTextureCoordinates);
}
)";

}  // namespace

// The lookups go through the member, as the parameter has been moved from by then. This relies on
// _program being declared before the locations in the class, since members are initialised in that
// order.
FlatProgram::FlatProgram(Program program, bool textured)
    : _program(std::move(program)),
      _textured(textured),
      _matrixLocation(_program.UniformLocation("transformationProjectionMatrix")),
      _colourLocation(_program.UniformLocation("color")),
      _textureMatrixLocation(_program.UniformLocation("textureMatrix")) {
    if (_textured) {
        // The uniform calls below write to the program in use, so building a textured form leaves
        // it current.
        _program.Use();
        glUniform1i(_program.UniformLocation("textureData"), static_cast<GLint>(kTextureUnit));
        // Uniforms start at zero after linking, and a zero matrix would give each vertex the
        // texture coordinates (0, 0).
        SetTextureMatrix(glm::mat3(1.f));
    }
}

std::optional<FlatProgram> FlatProgram::Build(bool textured, std::string& error) {
    return Build(kVertexSource, textured ? kTexturedFragmentSource : kPlainFragmentSource, textured, error);
}

std::optional<FlatProgram> FlatProgram::BuildTextureTransformed(std::string& error) {
    return Build(kTransformedVertexSource, kTexturedFragmentSource, true, error);
}

std::optional<FlatProgram> FlatProgram::BuildUntinted(std::string& error) {
    return Build(kVertexSource, kUntintedFragmentSource, true, error);
}

std::optional<FlatProgram> FlatProgram::Build(const char* vertex, const char* fragment, bool textured,
                                              std::string& error) {
    static constexpr Program::AttributeBinding kAttributes[] = {
        {kPositionLocation, "position"},
        {kTextureCoordinatesLocation, "textureCoordinates"},
    };
    auto program = Program::Build(vertex, fragment, kAttributes, error);
    if (!program) return std::nullopt;
    return FlatProgram(std::move(*program), textured);
}

void FlatProgram::Use(const glm::mat4& transformationProjection, const glm::vec4& colour) const {
    _program.Use();
    glUniformMatrix4fv(_matrixLocation, 1, GL_FALSE, glm::value_ptr(transformationProjection));
    // The untinted form has no colour uniform: GL ignores a location of -1 without raising an
    // error.
    glUniform4fv(_colourLocation, 1, glm::value_ptr(colour));
}

void FlatProgram::SetTextureMatrix(const glm::mat3& matrix) const {
    // glm stores matrices column by column, as GL reads them without transposing. An offset goes
    // in the third column: 0.5 in matrix[2][0] moves a coordinate of 0.25 to 0.75.
    if (_textureMatrixLocation >= 0) glUniformMatrix3fv(_textureMatrixLocation, 1, GL_FALSE, glm::value_ptr(matrix));
}

void FlatProgram::BindTexture(const Texture2D& texture) const { texture.Bind(kTextureUnit); }

}  // namespace tdl::platform::gl
