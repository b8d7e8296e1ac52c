#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "Platform/Gl/GlName.h"
#include "Platform/Gl/Texture2D.h"
#include "support/GlContext.h"

namespace tdl::platform::gl {
namespace {

constexpr unsigned kUnit = 0;

Texture2D Made() {
    std::string error;
    std::optional<Texture2D> texture = Texture2D::Allocate(PixelFormat::RGBA8, 2, 2, error);
    EXPECT_TRUE(texture) << error;
    return std::move(*texture);
}

// What GL has bound as the 2D texture of a unit.
unsigned BoundOn(unsigned unit) {
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(static_cast<GLenum>(active));
    return static_cast<unsigned>(name);
}

// Each case binds `first` for a draw, lets something happen behind the binding cache's
// back, then binds the texture the case names: GL must hold that one, not what the cache
// remembered from before.
struct StaleCase {
    const char* name;
    std::function<const Texture2D&(std::optional<Texture2D>& first, std::optional<Texture2D>& second)> between;
};

const StaleCase kStaleCases[] = {
    // GL unbinds a deleted texture; a new one may come back under the same name.
    {"DeletedAndRemade",
     [](std::optional<Texture2D>& first, std::optional<Texture2D>& second) -> const Texture2D& {
         first.reset();
         DeleteQueuedGlNames();
         second = Made();
         return *second;
     }},
    // A context made current starts with its own units, here emptied as a new one's are.
    {"ContextMadeCurrent",
     [](std::optional<Texture2D>& first, std::optional<Texture2D>&) -> const Texture2D& {
         glActiveTexture(GL_TEXTURE0 + kUnit);
         glBindTexture(GL_TEXTURE_2D, 0);
         EXPECT_TRUE(test::GlContext::Shared()->MakeCurrent());
         return *first;
     }},
    // Editing another texture activates the edit unit: the next draw's bind must not land there.
    {"AnotherTextureEdited",
     [](std::optional<Texture2D>&, std::optional<Texture2D>& second) -> const Texture2D& {
         second = Made();
         second->SetFilters(TextureFilter::nearest, TextureFilter::nearest);
         return *second;
     }},
};

TEST(PlatformGlTextureBindings, ABindAfterAChangeReachesGl) {
    if (!test::GlContext::Shared()) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    for (const StaleCase& c : kStaleCases) {
        SCOPED_TRACE(c.name);
        std::optional<Texture2D> first = Made();
        std::optional<Texture2D> second;
        first->Bind(kUnit);
        ASSERT_EQ(BoundOn(kUnit), first->Id());
        const Texture2D& wanted = c.between(first, second);
        wanted.Bind(kUnit);
        EXPECT_EQ(BoundOn(kUnit), wanted.Id());
    }
}

TEST(PlatformGlTextureBindings, EditingKeepsTheTexturesBoundForDrawing) {
    if (!test::GlContext::Shared()) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    Texture2D drawn = Made();
    Texture2D edited = Made();
    drawn.Bind(kUnit);
    edited.SetFilters(TextureFilter::linear, TextureFilter::linear);
    EXPECT_EQ(edited.Magnification(), TextureFilter::linear);
    drawn.SetFilters(TextureFilter::nearest, TextureFilter::nearest);
    EXPECT_EQ(drawn.Magnification(), TextureFilter::nearest);
    EXPECT_EQ(edited.Magnification(), TextureFilter::linear);
    EXPECT_EQ(BoundOn(kUnit), drawn.Id());
}

}  // namespace
}  // namespace tdl::platform::gl
