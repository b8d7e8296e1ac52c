#pragma once

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <span>
#include <string>

#include "Platform/Gl/AbstractProgram.h"
#include "Platform/Gl/Program.h"

namespace tdl {

namespace platform::gl {
class Texture2D;
}

// The lit program of 3D model meshes: per-fragment diffuse lighting from a fixed number of
// point or directional lights over an ambient colour, optional textures, vertex colours,
// alpha masking, object ids, instancing and skinning, times a model colour; back faces of
// double-sided meshes are lit with their normal turned. No specular term. A setter used
// against the variant's configuration stops the process with its message. GL thread only.
class NPhong : public platform::gl::AbstractProgram {
public:
    enum Flag : std::uint32_t {
        AmbientTexture = 1,
        DiffuseTexture = 2,
        SpecularTexture = 4,
        AlphaMask = 8,
        NormalTexture = 16,
        VertexColor = 32,
        TextureTransformation = 64,
        ObjectId = 128,
        InstancedObjectId = 256 | ObjectId,
        InstancedTransformation = 512,
        InstancedTextureOffset = 1024 | TextureTransformation,
        DynamicPerVertexJointCount = 0x40000,
    };
    using Flags = std::uint32_t;

    // Debug output: "Shaders::NPhong::Flag::AmbientTexture"; a set joins its members with "|".
    static std::string FlagsText(Flags flags);

    struct Configuration {
        Flags flags = 0;
        std::uint32_t lightCount = 1;
        std::uint32_t jointCount = 0;
        std::uint32_t perVertexJointCount = 0;
        std::uint32_t secondaryPerVertexJointCount = 0;
    };

    static constexpr int kAmbientUnit = 0;
    static constexpr int kDiffuseUnit = 1;
    static constexpr int kSpecularUnit = 2;
    static constexpr int kNormalUnit = 3;

    explicit NPhong(const Configuration& configuration);

    // The stage texts of a configuration, as the program compiles them.
    static std::string VertexSource(const Configuration& configuration);
    static std::string FragmentSource(const Configuration& configuration);

    NPhong& setTransformationMatrix(const glm::mat4& matrix);
    NPhong& setProjectionMatrix(const glm::mat4& matrix);
    NPhong& setNormalMatrix(const glm::mat3& matrix);
    NPhong& setTextureMatrix(const glm::mat3& matrix);
    NPhong& setAmbientColor(const glm::vec4& colour);
    NPhong& setDiffuseColor(const glm::vec4& colour);
    NPhong& setModelColour(const glm::vec4& colour);
    NPhong& setDoubleSided(bool doubleSided);
    NPhong& setAlphaMask(float mask);
    NPhong& setObjectId(std::uint32_t id);
    NPhong& setLightPositions(std::span<const glm::vec4> positions);
    NPhong& setLightPositions(std::initializer_list<glm::vec4> positions);
    NPhong& setLightPosition(std::uint32_t id, const glm::vec4& position);
    NPhong& setLightColors(std::span<const glm::vec4> colours);
    NPhong& setLightColors(std::initializer_list<glm::vec4> colours);
    NPhong& setLightColor(std::uint32_t id, const glm::vec4& colour);
    NPhong& setJointMatrices(std::span<const glm::mat4> matrices);
    NPhong& setJointMatrices(std::initializer_list<glm::mat4> matrices);
    NPhong& setJointMatrix(std::uint32_t id, const glm::mat4& matrix);
    NPhong& setPerInstanceJointCount(std::uint32_t count);
    NPhong& setPerVertexJointCount(std::uint32_t count, std::uint32_t secondaryCount = 0);
    NPhong& bindAmbientTexture(const platform::gl::Texture2D& texture);
    NPhong& bindDiffuseTexture(const platform::gl::Texture2D& texture);
    NPhong& bindSpecularTexture(const platform::gl::Texture2D& texture);
    NPhong& bindNormalTexture(const platform::gl::Texture2D& texture);
    NPhong& bindTextures(const platform::gl::Texture2D* ambient, const platform::gl::Texture2D* diffuse,
                         const platform::gl::Texture2D* specular, const platform::gl::Texture2D* normal);

    Flags flags() const { return _flags; }
    std::uint32_t lightCount() const { return _lightCount; }
    const platform::gl::Program& GlProgram() const { return _program; }

private:
    bool Has(Flags flag) const { return (_flags & flag) == flag; }
    template <class T>
    void Set(int location, const T& value) const {
        _program.SetUniform(location, value);
    }

    Flags _flags;
    std::uint32_t _lightCount;
    platform::gl::Program _program;
    int _transformationMatrixUniform = 0;
    int _projectionMatrixUniform = 1;
    int _normalMatrixUniform = 2;
    int _textureMatrixUniform = 3;
    int _ambientColorUniform = 4;
    int _diffuseColorUniform = 5;
    int _alphaMaskUniform = 8;
    int _objectIdUniform = 9;
    int _lightPositionsUniform = 10;
    int _lightColorsUniform;
    int _jointMatricesUniform = -1;
    int _perInstanceJointCountUniform = -1;
    int _perVertexJointCountUniform = -1;
    int _doubleSidedUniform = -1;
    int _modelColourUniform = 90;
    std::uint32_t _jointCount;
    std::uint32_t _perVertexJointCount;
    std::uint32_t _secondaryPerVertexJointCount;
};

// "Shaders::NPhong::Flag::name", or the value in parentheses when it is no single flag.
std::string ToString(NPhong::Flag flag);

}  // namespace tdl
