#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Buffers/CTextboxBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/ComponentHooks.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"
#include "88.Managers/ResourceMgrs/Shaders/ProgramDrawing.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "support/FontFiles.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

TEST(CalcAlphaLetter, LettersShowAtTheirTimeAndFadeInOverTheStrength) {
    struct Case {
        const char* name;
        int letter;
        int start;
        int revealed;
        int elapsed;
        int strength;
        int speed;
        int alpha;
    };
    const Case cases[] = {
        {"the whole text at once", 9, 0, -1, 0, 8, 30, 255},
        {"a letter before the start is whole", 4, 5, 1, 0, 8, 30, 255},
        {"100 ms into a window of 8 × 30 ms", 5, 5, 4, 100, 8, 30, 106},
        {"a letter not yet shown", 9, 5, 4, 100, 8, 30, 0},
        {"a letter at its start time", 5, 5, 1, 0, 8, 30, 0},
        {"a letter past its window", 5, 5, 4, 240, 8, 30, 255},
        {"strength 0 shows a letter whole", 5, 5, 1, 1, 0, 30, 255},
        {"speed 0 shows every letter once time passed", 9, 0, 1, 1, 8, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            CTextboxBuffer::CalcAlphaLetter(c.letter, 10, 255, c.start, c.revealed, c.elapsed, c.strength, c.speed),
            c.alpha);
    }
}

constexpr int kWidth = 400;
constexpr int kHeight = 64;
constexpr wchar_t kFullBlock = 0x2588;

// A text box of ten full blocks of Sans Mono at 20 px drawn by its buffer into a 400 × 64
// target with y downwards, the box at the origin, no outline pass.
class TextboxBufferTest : public SceneTest {
protected:
    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        if (const std::string why = MissingTestFont(TestFont::dejaVuSansMono); !why.empty()) GTEST_SKIP() << why;
        project.Write("Data/Fonts/mono.ttf", ReadTestFont(TestFont::dejaVuSansMono));
        SceneTest::SetUp();
        Begin(true);
        box = std::make_shared<NTextbox>(NType::textbox, L"box", 0, 0);
        sTextbox& state = box->GetState(NStateGetMethod::PUSH);
        ASSERT_TRUE(state.loadFontFromFile(L"mono.ttf"));
        state.face_style.setCharacterSize(20);
        state.settings.textShadow = 0;
        state.settings.textSpeed = 30;
        ASSERT_TRUE(box->SetNewText(std::wstring(10, kFullBlock), false, false));
        savedViewProjection = ComponentHooks::Installed().viewProjection;
        ComponentHooks::Installed().viewProjection = [](int) {
            const glm::mat4 ortho = glm::ortho(0.f, float(kWidth), float(kHeight), 0.f, -1.f, 1.f);
            std::array<float, 16> columns{};
            std::copy_n(glm::value_ptr(ortho), 16, columns.begin());
            return CoreMath::Matrix4(columns);
        };
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        if (!gl) return;
        ComponentHooks::Installed().viewProjection = savedViewProjection;
        box.reset();
        runner.reset();
        EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
        platform::gl::DeleteQueuedGlNames();
        SceneTest::TearDown();
    }

    platform::Image Drawn(int start, int revealed, int elapsed) {
        gl->UseWindowTarget(kWidth, kHeight);
        platform::gl::ClearBound(0, 0, 0, 0);
        box->textbox_buffer->Render(*box, start, revealed, elapsed);
        return *gl->ReadPixels();
    }
    // The alpha at the middle of the n-th block.
    int AlphaOf(const platform::Image& image, int n) {
        std::vector<std::shared_ptr<NFace>> faces;
        for (const auto& line : box->GetState().lines) faces.insert(faces.end(), line.begin(), line.end());
        const auto& face = faces.at(static_cast<std::size_t>(n));
        const auto rect = face->GetFaceBuffer().getGlyph().texturePixelRect;
        const CoreMath::Vector2<float> at = face->GetTransform().GetXY();
        const int x = static_cast<int>(at.x) + rect.width / 2;
        const int y = static_cast<int>(at.y) + rect.height / 2;
        return Pixel(image, x, kHeight - 1 - y)[3];
    }

    GlContext* gl = nullptr;
    std::shared_ptr<NTextbox> box;
    std::function<CoreMath::Matrix4(int)> savedViewProjection;
};

TEST_F(TextboxBufferTest, RevealedLettersAreWholeTheNextFadesInAndLaterOnesAreNotDrawn) {
    const platform::Image image = Drawn(5, 4, 100);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(AlphaOf(image, n), 255) << "block " << n;
    EXPECT_NEAR(AlphaOf(image, 5), 106, 1);
    EXPECT_EQ(AlphaOf(image, 9), 0);
}

TEST_F(TextboxBufferTest, ARevealEndsAtTheLastLetterAlsoWhenTheBoxAlphaHasAFraction) {
    box->GetState().GetComponent<CColour>().SetColour({255, 255, 255, 78.4f});
    box->revealing = true;
    std::ignore = Drawn(0, 10, 9 * 30 + 8 * 30 - 1);
    EXPECT_TRUE(box->IsDisplayingText());
    std::ignore = Drawn(0, 10, 9 * 30 + 8 * 30);
    EXPECT_FALSE(box->IsDisplayingText());
}

}  // namespace
}  // namespace tdl::test
