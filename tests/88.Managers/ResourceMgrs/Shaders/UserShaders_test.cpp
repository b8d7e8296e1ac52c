/*
 * Runs fragment shaders loaded from project files on a target object and reads the result back as
 * one pixel. The main test shader writes each uniform to its own colour channel, so a pixel shows
 * which arguments arrived and how far time has run. The tests create a shader, advance it with
 * Update, then draw it; the last one covers files from which no shader can be made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "00.Core/VNState/SysVars.h"
#include "81.Components/Shader/UserCustom/NShader_UserCustom.h"
#include "ObjectShaderScene.h"
#include "ProgramDrawing.h"

namespace tdl {
namespace {

using test::NearRgba;
using test::Pixel;
using test::Rgba;
using testing::Contains;
using testing::HasSubstr;

// Shows its float uniforms as colour channels: var0 red, var1 green, var2 / 4 blue, the
// passed fraction as alpha.
constexpr const char* kVariablesShader = R"(#version 300 es
precision mediump float;
uniform float var0;
uniform float var1;
uniform float var2;
uniform float time_passed_fraction;
out vec4 result;
void main() { result = vec4(var0, var1, var2 / 4.0, time_passed_fraction); }
)";

// The target is created in SetUp and kept by the fixture, because the tests pass Create a raw
// pointer to it.
class UserShadersTest : public test::ObjectShaderScene {
protected:
    void SetUp() override {
        ObjectShaderScene::SetUp();
        // Leaves target null when there is no GL context to draw with.
        if (!gl) return;
        project.Write("Data/Shaders/vars.frag", kVariablesShader);
        project.Write("Data/Images/glow.png", test::Png8(1, 1, 4, {255, 255, 255, 255}));
        target = Target(L"hero");
    }

    // The shader gives every pixel the same colour, so a 1 by 1 quad is enough.
    Rgba Drawn(NShader& shader) { return Pixel(*test::DrawQuad(*gl, *shader.GetImpl(), 1, 1), 0, 0); }

    std::shared_ptr<test::ProbeObj> target;
};

TEST_F(UserShadersTest, NumbersBecomeFloatsByTheirPlaceAndNamesBecomeImages) {
    // The place in the list picks the variable: 0.5 goes to var0 and 2 to var2. The image takes
    // place 1, so the float var1 stays 0.
    auto shader = NShader_UserCustom::Create(target.get(), L"vars.frag", {L"0.5", L"glow.png", L"2"}, 1000, false);
    ASSERT_TRUE(shader);
    EXPECT_FALSE(shader->Update(16.f)) << "a user shader never ends by itself";
    EXPECT_EQ(shader->ElapsedMs(), 16);
    // Red is 0.5 * 255, about 128; blue is 2 / 4 * 255, also 128; alpha is 16 / 1000 * 255, about
    // 4.
    EXPECT_THAT(Drawn(*shader), NearRgba(Rgba{128, 0, 128, 4}));
}

TEST_F(UserShadersTest, AMissingImageStopsThePassAndIsLoggedEachFrame) {
    auto shader = NShader_UserCustom::Create(target.get(), L"vars.frag", {L"0.5", L"gone", L"2"}, 1000, false);
    ASSERT_TRUE(shader);
    // Takes the lines logged so far, leaving those of the two updates to be counted.
    Log();
    shader->Update(16.f);
    shader->Update(16.f);
    const auto log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), L"ERROR. (ApplyShaderVars) texture does not exist:gone"), 2);
    // Time still advances although the image is missing: 32 / 1000 * 255 is about 8 in alpha.
    EXPECT_THAT(Drawn(*shader), NearRgba(Rgba{128, 0, 0, 8})) << "var2 is never reached";
}

TEST_F(UserShadersTest, ExtremeNumbersAndTimesStayInRange) {
    // The first number is 1e50, far above the largest float of about 3.4e38. The second ends in a
    // bare point and must still be read as a number.
    auto shader =
        NShader_UserCustom::Create(target.get(), L"vars.frag", {L"1" + std::wstring(50, L'0'), L"-3."}, 1000, false);
    ASSERT_TRUE(shader);
    // 3e9 ms exceeds both the length of 1000 ms and the largest 32-bit signed integer, 2147483647.
    shader->Update(3e9f);
    const std::int32_t past = shader->ElapsedMs();
    shader->Update(3e9f);
    EXPECT_EQ(shader->ElapsedMs(), past) << "the count stops past the end";
    EXPECT_EQ(shader->TimePassedFraction(), 1.f);
    EXPECT_THAT(Drawn(*shader), NearRgba(Rgba{255, 0, 0, 255})) << "the largest float, and -3 in green";
}

TEST_F(UserShadersTest, SkippingShowsTheEndAtOnce) {
    // With a length of 100000 ms, one 16 ms update would normally give a fraction of only 0.00016.
    auto shader = NShader_UserCustom::Create(target.get(), L"vars.frag", {}, 100000, false);
    ASSERT_TRUE(shader);
    CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::skip;
    shader->Update(16.f);
    EXPECT_EQ(shader->TimePassedFraction(), 1.f);
}

TEST_F(UserShadersTest, FilesThatDoNotBuildGiveNoShader) {
    project.Write("Data/Shaders/empty.frag", "");
    project.Write("Data/Shaders/unversioned.frag",
                  "precision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    struct Case {
        const char* name;
        const wchar_t* file;
        const wchar_t* logged;  // the log line naming the failure
    };
    // An empty file is reported like an unreadable one. The last text is only a prefix, because
    // the compiler message after it depends on the driver. Without a version line GLSL ES falls
    // back to 1.00, which has no out variables at global scope.
    for (const Case& c :
         {Case{"missing", L"none.frag", L"shader file cannot be read: none.frag"},
          Case{"empty", L"empty.frag", L"shader file cannot be read: empty.frag"},
          Case{"no version line", L"unversioned.frag", L"shader 'unversioned.frag' does not build: "}}) {
        SCOPED_TRACE(c.name);
        Log();
        EXPECT_FALSE(NShader_UserCustom::Create(target.get(), c.file, {}, 100, false));
        EXPECT_THAT(Log(), Contains(HasSubstr(c.logged)));
    }
}

}  // namespace
}  // namespace tdl
