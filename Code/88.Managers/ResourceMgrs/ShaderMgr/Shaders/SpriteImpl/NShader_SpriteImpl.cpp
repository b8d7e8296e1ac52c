/*
 * Builds the programs of textured quads and keeps the uniforms they share. A derived class gets a
 * linked program from BuildBuiltIn or BuildExternal, passes it to the base constructor, then calls
 * InitBaseUniforms before it uses the setters. The two builders run the same steps and differ in
 * how they fail: one ends the process, the other reports to its caller.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"

#include <fmt/format.h>

#include <cstdlib>

#include "Platform/Debug/Debugger.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Gl/GlVersion.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

constexpr int kRequiredEsVersion = 300;

// Must agree with the `layout` locations in BuiltInGlsl::kQuadVertexInputs, position at 0 and
// texture coordinates at 1.
constexpr platform::gl::Program::AttributeBinding kAttributes[] = {
    {NShader_SpriteImpl::kPositionLocation, "position"},
    {NShader_SpriteImpl::kTextureCoordinatesLocation, "textureCoordinates"},
};

// Being noreturn, it lets callers dereference a result straight after their check.
[[noreturn]] void Stop(const std::string& message) {
    platform::OutputLine(platform::OutputChannel::Error) << message;
    std::abort();
}

void RequireEs30() {
    if (platform::gl::ContextEsVersion() >= kRequiredEsVersion) return;
    Stop("Magnum::GL: required version OpenGL ES 3.0 is not supported");
}

}  // namespace

NShader_SpriteImpl::NShader_SpriteImpl(platform::gl::Program program) : _program(std::move(program)) {}

NShader_SpriteImpl::~NShader_SpriteImpl() = default;

void NShader_SpriteImpl::bindTexture(const platform::gl::Texture2D& /*texture*/) const {
    platform::BreakIfDebuggerAttached();
}

// Sent on each call without comparison, unlike the colour.
void NShader_SpriteImpl::SetTransformationProjectionMatrix(const glm::mat4& matrix) const {
    Set(_transformationProjectionMatrix, matrix);
}

// The first call sends, as nothing is remembered yet. Writing this uniform by another route would
// leave _sentColour stale, and a later call with the remembered value would be skipped.
void NShader_SpriteImpl::SetColour(const glm::vec4& colour) const { SetChanged(_colour, colour, _sentColour); }

platform::gl::Program NShader_SpriteImpl::BuildBuiltIn(std::string_view vertexSource, std::string_view fragmentSource) {
    RequireEs30();
    std::string error;
    const auto vertex = platform::gl::Shader::Compile(platform::gl::ShaderStage::vertex, vertexSource, error);
    // The fragment stage is not tried after a failed vertex stage, so `error` still holds the
    // vertex log when it is printed.
    const auto fragment =
        vertex ? platform::gl::Shader::Compile(platform::gl::ShaderStage::fragment, fragmentSource, error)
               : std::nullopt;
    if (!vertex || !fragment) {
        Stop(fmt::format("{}\nAssertion GL::Shader::compile({{ vert, frag }}) failed at {}:{}", error, __FILE__,
                         __LINE__));
    }
    auto program = platform::gl::Program::Link(*vertex, *fragment, kAttributes, error);
    if (!program) Stop(fmt::format("{}\nAssertion link() failed at {}:{}", error, __FILE__, __LINE__));
    return std::move(*program);
}

std::unique_ptr<platform::gl::Program> NShader_SpriteImpl::BuildExternal(std::string_view vertexSource,
                                                                         std::string_view fragmentSource,
                                                                         std::string& error, bool& linkFailed) {
    RequireEs30();
    // Cleared before the first compile, so a null result with this still false means a stage did
    // not compile.
    linkFailed = false;
    const auto vertex = platform::gl::Shader::Compile(platform::gl::ShaderStage::vertex, vertexSource, error);
    if (!vertex) return nullptr;
    const auto fragment = platform::gl::Shader::Compile(platform::gl::ShaderStage::fragment, fragmentSource, error);
    if (!fragment) return nullptr;
    auto program = platform::gl::Program::Link(*vertex, *fragment, kAttributes, error);
    linkFailed = !program;
    return program ? std::make_unique<platform::gl::Program>(std::move(*program)) : nullptr;
}

// Until this runs both locations are -1, and OpenGL ignores values sent to that location.
void NShader_SpriteImpl::InitBaseUniforms() {
    _transformationProjectionMatrix = Uniform("transformationProjectionMatrix");
    _colour = Uniform("colour");
}

// A sampler uniform holds a unit number, not a texture. The program keeps it, so setting it once
// at construction is enough and later draws only bind textures to the unit.
void NShader_SpriteImpl::SetSampler(const char* name, int unit) const { Set(Uniform(name), unit); }

}  // namespace tdl
