/*
 * Draws a square through NPhong programs on the shared GL context and compares the pixels read
 * back with lighting worked out by hand. A test builds a program for one configuration, sets its
 * uniforms, usually through LitBy, and only then calls DrawSquare, which draws with whatever the
 * program holds at that moment. Further tests pass the shader sources to glslangValidator, expect
 * wrong arguments to end the process with a given message, and compare the text printed for flags.
 * The flag test uses no fixture and so needs no GL context.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Phong/NPhong.h"
#include "ProgramDrawing.h"

namespace tdl {
namespace {

using test::NearRgba;
using test::Pixel;
using test::Rgba;

// The variants the model buffer builds.
struct Variant {
    const char* name;
    // Flags come first, then the number of lights: 12 for the lit variants and 0 for the unlit
    // ones.
    NPhong::Configuration configuration;
};
const Variant kVariants[] = {
    {"lit", {0, 12}},
    {"unlit", {0, 0}},
    {"lit diffuse texture", {NPhong::DiffuseTexture, 12}},
    {"unlit ambient texture", {NPhong::AmbientTexture, 0}},
    {"skinned lit", {NPhong::DynamicPerVertexJointCount, 12, 5, 4, 4}},
    {"skinned unlit", {NPhong::DynamicPerVertexJointCount, 0, 5, 4, 4}},
    {"skinned lit diffuse texture", {NPhong::DynamicPerVertexJointCount | NPhong::DiffuseTexture, 12, 5, 4, 4}},
    {"skinned unlit ambient texture", {NPhong::DynamicPerVertexJointCount | NPhong::AmbientTexture, 0, 5, 4, 4}},
};

class PhongTest : public test::ProgramDrawingTest {
protected:
    // A square over the whole target at z 0, normal +z; wound clockwise (back-facing) on
    // request. Drawn with identity matrices.
    std::optional<platform::Image> DrawSquare(NPhong& phong, bool backFacing = false) {
        // With two pixels a side, the pixel centres lie at -0.5 and 0.5 in clip space. The
        // expected value for the point light depends on this.
        gl->UseWindowTarget(2, 2);
        platform::gl::ClearBound(0, 0, 0, 0);
        // Source times one plus destination times zero: the program's output replaces the cleared
        // pixel, so its alpha can be read back as written.
        platform::gl::ApplyBlend(1, 0, 32774, 1, 0, 32774);
        std::vector<float> vertices = {-1, -1, 0, 0, 0, 1, 1, -1, 0, 0, 0, 1, -1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1};
        if (backFacing) {
            // Exchanges the second and third vertices, six floats each. The strip then starts
            // (-1,-1), (-1,1), (1,-1), which is clockwise, while the normals still point to +z.
            for (int i = 0; i < 6; ++i) std::swap(vertices[6 + i], vertices[12 + i]);
        }
        auto buffer = platform::gl::Buffer::Create();
        buffer.SetData(vertices.data(), vertices.size() * sizeof(float), platform::gl::Buffer::Usage::staticDraw);
        auto mesh = platform::gl::VertexArray::Create();
        constexpr int kStride = 6 * sizeof(float);
        constexpr unsigned kPosition = 0, kNormal = 5;
        mesh.SetFloatAttribute(kPosition, buffer, 3, kStride, 0);
        // The normal follows three position floats, so it starts 12 bytes into the 24-byte vertex.
        mesh.SetFloatAttribute(kNormal, buffer, 3, kStride, 3 * sizeof(float));
        phong.GlProgram().Use();
        mesh.Draw(platform::gl::VertexArray::Primitive::triangleStrip, 0, 4);
        return gl->ReadPixels();
    }

    // A 12-light variant lit by `light` alone (the other eleven switched off by alpha 0).
    static NPhong& LitBy(NPhong& phong, const glm::vec4& position, const glm::vec4& colour = glm::vec4(1.f)) {
        // The eleven spare lights shine head-on in white, so a program that ignored their alpha of
        // 0 would come out far too bright. There must be exactly 12 entries, as the setters stop
        // the process on any other count.
        std::vector<glm::vec4> positions(12, glm::vec4(0, 0, 1, 0)), colours(12, glm::vec4(1, 1, 1, 0));
        positions[0] = position;
        colours[0] = colour;
        return phong.setLightPositions(positions)
            .setLightColors(colours)
            .setAmbientColor({0.1f, 0.1f, 0.1f, 1.f})
            .setDiffuseColor({0.5f, 0.25f, 0.f, 1.f})
            .setModelColour(glm::vec4(1.f));
    }
};

TEST_F(PhongTest, EveryVariantBuildsAndPassesTheReferenceCompiler) {
    const bool validator = test::HasReferenceCompiler();
    // This failure is not fatal: the loop below still builds each variant and leaves out just the
    // comparison with the reference compiler.
    if (!validator) ADD_FAILURE() << "glslangValidator is missing (scripts/install-deps.sh installs it)";
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        NPhong phong(variant.configuration);
        if (!validator) continue;
        EXPECT_EQ(test::ReferenceCompilerComplaint(NPhong::VertexSource(variant.configuration), "vert"), "");
        EXPECT_EQ(test::ReferenceCompilerComplaint(NPhong::FragmentSource(variant.configuration), "frag"), "");
    }
}

TEST_F(PhongTest, OneLightAddsDiffuseTimesLightTimesTheCosine) {
    NPhong phong({0, 12});
    struct Case {
        const char* name;
        glm::vec4 position;
        glm::vec4 colour;
        Rgba expected;
    };
    // The sine of 60 degrees. With z 0.5 the direction has length 1, and its cosine to the +z
    // normal is 0.5.
    const float s60 = 0.8660254f;
    for (const Case& c : {
             // Ambient 0.1 plus diffuse 0.5, 0.25, 0 times the cosine. Head-on gives 0.6, 0.35,
             // 0.1, or 153, 89, 26 as bytes; at 60 degrees red is 0.1 + 0.25 = 0.35, or 89. In the
             // positions, w 0 marks a direction and w 1 a point.
             Case{"head-on directional", {0, 0, 1, 0}, glm::vec4(1.f), {153, 89, 26, 255}},
             Case{"directional at 60 degrees", {s60, 0, 0.5f, 0}, glm::vec4(1.f), {89, 57, 26, 255}},
             // From (0.5, 0.5, 0), the pixel's centre, the light lies at a cosine of 2 / sqrt(4.5).
             Case{"point light in front", {0, 0, 2, 1}, glm::vec4(1.f), {146, 86, 26, 255}},
             Case{"from behind", {0, 0, -1, 0}, glm::vec4(1.f), {26, 26, 26, 255}},
             Case{"switched off by alpha 0", {0, 0, 1, 0}, {1, 1, 1, 0}, {26, 26, 26, 255}},
         }) {
        LitBy(phong, c.position, c.colour);
        EXPECT_THAT(Pixel(*DrawSquare(phong), 1, 1), NearRgba(c.expected)) << c.name;
    }
    // The loop's last case left the light switched off, so only the ambient 26, 26, 26 is
    // multiplied here. Alpha 0.5 becomes 128.
    phong.setModelColour({1, 0, 1, 0.5f});
    EXPECT_THAT(Pixel(*DrawSquare(phong), 0, 0), NearRgba(Rgba{26, 0, 26, 128})) << "times the model colour";
}

TEST_F(PhongTest, DoubleSidedBackFacesAreLitWithTheirNormalTurned) {
    NPhong phong({0, 12});
    // The light comes from -z and the normal points to +z, so the back face gets just the ambient
    // part until double-sided lighting turns the normal towards the light.
    LitBy(phong, {0, 0, -1, 0});
    EXPECT_THAT(Pixel(*DrawSquare(phong, true), 0, 0), NearRgba(Rgba{26, 26, 26, 255}));
    phong.setDoubleSided(true);
    EXPECT_THAT(Pixel(*DrawSquare(phong, true), 0, 0), NearRgba(Rgba{153, 89, 26, 255}));
}

TEST_F(PhongTest, AnUnlitVariantIgnoresTheLightSetters) {
    // With no lights, empty arrays are the matching size and pass the size check. The pixel is the
    // ambient colour alone: 0.2, 0.4, 0.6 times 255 is 51, 102, 153.
    NPhong phong({0, 0});
    phong.setNormalMatrix(glm::mat3(2.f))
        .setDiffuseColor(glm::vec4(1.f))
        .setLightPositions({})
        .setLightColors({})
        .setDoubleSided(true)
        .setAmbientColor({0.2f, 0.4f, 0.6f, 1.f})
        .setModelColour(glm::vec4(1.f));
    EXPECT_THAT(Pixel(*DrawSquare(phong), 0, 0), NearRgba(Rgba{51, 102, 153, 255}));
}

using PhongDeathTest = PhongTest;

// The alias gives these tests a suite name ending in DeathTest, which GoogleTest runs ahead of the
// other suites. EXPECT_DEATH runs its statement in a child process, so the same program object
// serves all three checks.
TEST_F(PhongDeathTest, LightArraysOfAnotherSizeStopWithTheirMessage) {
    NPhong phong({0, 12});
    const std::vector<glm::vec4> eleven(11, glm::vec4(1.f));
    EXPECT_DEATH(phong.setLightColors(eleven), "Shaders::NPhong::setLightColors\\(\\): expected 12 items but got 11");
    // Valid light IDs run from 0 to 11, so 12 is the first one refused.
    EXPECT_DEATH(phong.setLightPosition(12, glm::vec4(0.f)),
                 "Shaders::NPhong::setLightPosition\\(\\): light ID 12 is out of bounds for 12 lights");
    EXPECT_DEATH(phong.setAlphaMask(0.5f),
                 "Shaders::NPhong::setAlphaMask\\(\\): the shader was not created with alpha mask enabled");
}

struct FlagsCase {
    NPhong::Flags flags;
    const char* text;
};

// The order in which flags are combined does not matter: AlphaMask | AmbientTexture prints
// AmbientTexture first. A bit without a name comes last, as its decimal value.
TEST(PhongFlags, PrintAsTheirNamesInTheSetOrder) {
    const FlagsCase cases[] = {
        {0, "Shaders::NPhong::Flags{}"},
        {NPhong::DiffuseTexture, "Shaders::NPhong::Flag::DiffuseTexture"},
        {NPhong::AlphaMask | NPhong::AmbientTexture,
         "Shaders::NPhong::Flag::AmbientTexture|Shaders::NPhong::Flag::AlphaMask"},
        {NPhong::InstancedTextureOffset, "Shaders::NPhong::Flag::InstancedTextureOffset"},
        {NPhong::InstancedObjectId | NPhong::TextureTransformation,
         "Shaders::NPhong::Flag::TextureTransformation|Shaders::NPhong::Flag::InstancedObjectId"},
        {NPhong::ObjectId, "Shaders::NPhong::Flag::ObjectId"},
        {NPhong::DynamicPerVertexJointCount | NPhong::VertexColor,
         "Shaders::NPhong::Flag::VertexColor|Shaders::NPhong::Flag::DynamicPerVertexJointCount"},
        {0x80000000u | NPhong::ObjectId, "Shaders::NPhong::Flag::ObjectId|Shaders::NPhong::Flag(2147483648)"},
    };
    for (const FlagsCase& c : cases) EXPECT_EQ(NPhong::FlagsText(c.flags), c.text) << c.flags;
    EXPECT_EQ(ToString(NPhong::InstancedTransformation), "Shaders::NPhong::Flag::InstancedTransformation");
    // 3 is not the value of one named flag, so the number is printed instead of a name.
    EXPECT_EQ(ToString(static_cast<NPhong::Flag>(3)), "Shaders::NPhong::Flag(3)");
}

}  // namespace
}  // namespace tdl
