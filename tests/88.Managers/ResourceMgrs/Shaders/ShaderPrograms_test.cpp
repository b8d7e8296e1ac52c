/*
 * Checks the shader programs that the engine makes from its own GLSL texts. One table pairs each
 * program's vertex and fragment text with a callable that constructs it. Two tests walk that
 * table: one constructs the programs and hands their texts to a reference compiler, the other
 * looks only at how the texts begin. The last test leaves the table aside and asks the shader
 * manager for programs by name, from its creation to its destruction.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/AlphaMask/NShader_AlphaMaskImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/FadeAlphaTex/NShader_FadeAlphaTexImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/FlowCG/NShader_FlowCGImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/ImageTransition/NShader_ImageTransitionImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/NineCG/NShader_NineCGImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "Platform/Gl/FlatProgram.h"
#include "ProgramDrawing.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

// Every program the engine builds from its own texts: its stage texts and how it is made.
struct BuiltInProgram {
    // Labels the program in failure output through SCOPED_TRACE; nothing is looked up by it.
    const char* name;
    std::string vertex;
    std::string fragment;
    // Deferred so that filling the table constructs no program. The object is made only when a
    // test calls this, which happens in the test body after the fixture has been set up.
    std::function<std::shared_ptr<NShader_SpriteImpl>()> build;
};

// Returns the table by value, so each test works on its own copy. A program added here is picked
// up by both table-driven tests without further changes.
std::vector<BuiltInProgram> BuiltInPrograms() {
    // All programs except the sprite animation ones share this vertex text, so each of their
    // entries stores a copy of it.
    const std::string sprite(BuiltInGlsl::kSpriteVertex);
    std::vector<BuiltInProgram> programs = {
        {"glyph", sprite, NShader_GlyphImpl::FragmentSource(), [] { return std::make_shared<NShader_GlyphImpl>(); }},
        {"spriteAnimation", NShader_SpriteAnimationImpl::VertexSource(), NShader_SpriteAnimationImpl::FragmentSource(),
         [] { return std::make_shared<NShader_SpriteAnimationImpl>(); }},
        {"fadeIn", sprite, NShader_FadeAlphaTexImpl::FadeInSource(),
         [] {
             // The same class serves both fade directions; the name and the fragment text passed
             // here are what differ. The text must be the one stored in this entry's fragment
             // field, or the reference compiler would check something other than what is built.
             return std::make_shared<NShader_FadeAlphaTexImpl>(L"vn_fadein_alpha",
                                                               NShader_FadeAlphaTexImpl::FadeInSource());
         }},
        {"fadeOut", sprite, NShader_FadeAlphaTexImpl::FadeOutSource(),
         [] {
             return std::make_shared<NShader_FadeAlphaTexImpl>(L"vn_fadeout_alpha",
                                                               NShader_FadeAlphaTexImpl::FadeOutSource());
         }},
        {"flow", sprite, NShader_FlowCGImpl::FragmentSource(), [] { return std::make_shared<NShader_FlowCGImpl>(); }},
        {"nineSlice", sprite, NShader_NineCGImpl::FragmentSource(),
         [] { return std::make_shared<NShader_NineCGImpl>(); }},
        {"alphaMask", sprite, NShader_AlphaMaskImpl::MultiplySource(),
         [] {
             return std::make_shared<NShader_AlphaMaskImpl>(L"vn_alphaMask", NShader_AlphaMaskImpl::MultiplySource());
         }},
        {"alphaMaskInverse", sprite, NShader_AlphaMaskImpl::InverseSource(),
         [] {
             return std::make_shared<NShader_AlphaMaskImpl>(L"vn_alphaMask_inverse",
                                                            NShader_AlphaMaskImpl::InverseSource());
         }},
        {"crossFade", sprite, NShader_ImageTransitionImpl::CrossFadeSource(),
         [] {
             return std::make_shared<NShader_ImageTransitionImpl>(L"vn_imageTransition",
                                                                  NShader_ImageTransitionImpl::CrossFadeSource());
         }},
        {"ruleWipe", sprite, NShader_ImageTransitionImpl::RuleSource(),
         [] {
             return std::make_shared<NShader_ImageTransitionImpl>(L"vn_imageTransition_alpha",
                                                                  NShader_ImageTransitionImpl::RuleSource());
         }},
    };
    // The sprite program's variants without some of its stages.
    using Stages = NShader_SpriteAnimationImpl::Stages;
    // Each variant changes only the fragment text. The vertex text is the one used by the full
    // sprite animation program, so it is compiled again with each of the six.
    const std::pair<const char*, Stages> variants[] = {
        {"spriteAnimationPictureOnly", Stages::pictureOnly},
        {"spriteAnimationStillPicture", Stages::stillPicture},
        {"spriteAnimationSolidPicture", Stages::solidPicture},
        {"spriteAnimationPictureOnlyUntinted", Stages::pictureOnlyUntinted},
        {"spriteAnimationStillPictureUntinted", Stages::stillPictureUntinted},
        {"spriteAnimationSolidPictureUntinted", Stages::solidPictureUntinted},
    };
    for (const auto& [name, stages] : variants) {
        // The init capture copies the stages into the closure. The closure is called after this
        // function has returned, when a reference to the loop's binding would dangle.
        programs.push_back({name, NShader_SpriteAnimationImpl::VertexSource(),
                            NShader_SpriteAnimationImpl::FragmentSource(stages),
                            [built = stages] { return std::make_shared<NShader_SpriteAnimationImpl>(built); }});
    }
    return programs;
}

using ShaderProgramsTest = test::ProgramDrawingTest;

// Constructing a program exercises the GL driver in use, while the reference compiler judges the
// texts separately, so a text that one accepts and the other rejects still shows up.
TEST_F(ShaderProgramsTest, EveryBuiltInProgramBuildsAndEveryTextPassesTheReferenceCompiler) {
    const bool validator = test::HasReferenceCompiler();
    for (const auto& program : BuiltInPrograms()) {
        SCOPED_TRACE(program.name);
        EXPECT_TRUE(program.build());
        // Without the tool the loop still constructs every program; only the text checks are
        // skipped.
        if (!validator) continue;
        // An empty complaint means the text was accepted. Comparing with an empty string, instead
        // of testing a flag, prints the compiler's message when the check fails.
        EXPECT_EQ(test::ReferenceCompilerComplaint(program.vertex, "vert"), "");
        EXPECT_EQ(test::ReferenceCompilerComplaint(program.fragment, "frag"), "");
    }
    // A missing tool fails the test rather than letting it pass with half its checks undone.
    // Reporting after the loop gives one failure instead of one for each program.
    if (!validator) ADD_FAILURE() << "glslangValidator is missing (scripts/install-deps.sh installs it)";
}

TEST_F(ShaderProgramsTest, TheEngineTextsCarryTheDualVersionMark) {
    for (const auto& program : BuiltInPrograms()) {
        SCOPED_TRACE(program.name);
        // The mark has to be the very first characters, line end included; a leading blank line or
        // space would fail.
        EXPECT_TRUE(program.vertex.starts_with("//#version 100\n"));
        // GLSL ES gives fragment shaders no default precision for floats, so the precision line is
        // expected directly after the mark, ahead of any float declaration.
        EXPECT_TRUE(program.fragment.starts_with("//#version 100\nprecision mediump float;\n"));
    }
}

TEST_F(ShaderProgramsTest, TheManagerServesItsFourNamesOnceEachAndNothingElse) {
    // Starts capturing before the manager exists, so that the later check for a clean log also
    // covers Init.
    test::LogCapture log;
    CShaderMgr::Create();
    auto& shaders = CShaderMgr::GetInstance();
    EXPECT_TRUE(shaders.Init());
    const auto glyph = shaders.loadShaderAs<NShader_GlyphImpl>(L"vn_NShader_GlyphImpl");
    ASSERT_TRUE(glyph);
    // Pointer equality shows that a second request returns the same object, and that the untyped
    // and typed loaders share it.
    EXPECT_EQ(shaders.loadShader(L"vn_NShader_GlyphImpl"), glyph);
    EXPECT_TRUE(shaders.loadShaderAs<NShader_SpriteAnimationImpl>(L"vn_NShader_SpriteAnimationImpl"));
    EXPECT_TRUE(shaders.loadShaderAs<platform::gl::FlatProgram>(L"vn_magnum_flat3d"));
    EXPECT_TRUE(shaders.loadShaderAs<platform::gl::FlatProgram>(L"vn_magnum_FlatGL3D_tex"));
    // Has to come before the failing lookup below, which reports this same check. It proves that
    // the four lookups above reported nothing.
    EXPECT_FALSE(log.ReportedCheck(L"resource", L"loadShader"));
    // Differs from the valid glyph name only in letter case, so names are matched
    // case-sensitively.
    EXPECT_FALSE(shaders.loadShader(L"vn_nshader_glyphimpl"));
    EXPECT_TRUE(log.ReportedCheck(L"resource", L"loadShader"));
    // Ends the life of the instance that shaders refers to, so that reference must not be used
    // below. A count of 1 afterwards means that the local glyph is the sole owner left.
    CShaderMgr::Destroy();
    // A buffer's handle outlives the manager.
    EXPECT_EQ(glyph.use_count(), 1);
}

}  // namespace
}  // namespace tdl
