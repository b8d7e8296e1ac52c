#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <vector>

#include <pugixml.hpp>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "80.Obj/00/StateObj.h"
#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Buffers/CTextboxBuffer.h"
#include "81.Components/Buffers/TextMask.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"
#include "88.Managers/ResourceMgrs/Shaders/ProgramDrawing.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/SceneFixture.h"
#include "support/SceneStandIn.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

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

// An image object usable as a mask: a picture, a transform, drawn by no one.
class sMaskPicture : public NState_Abstract {
public:
    sMaskPicture() {
        EmplaceComponent<CTransform>();
        EmplaceComponent<CSpriteAnimationCtrl>();
        EmplaceComponent<CRenderable>();
    }
};
class MaskObj : public StateObj<sMaskPicture> {
public:
    explicit MaskObj(const tstring& name) : StateObj<sMaskPicture>(NType::mask, name) {}
    void Render() override {}
};

// A text box of ten full blocks of Sans Mono at 20 px drawn by its buffer into a 400 × 64
// target with y downwards, the box at the origin, no outline pass.
class TextboxBufferTest : public SceneTest {
protected:
    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        if (const std::string why = MissingTestFont(TestFont::dejaVuSansMono); !why.empty()) GTEST_SKIP() << why;
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        project.Write("Data/Fonts/mono.ttf", ReadTestFont(TestFont::dejaVuSansMono));
        project.Write("Data/Fonts/sans.ttf", ReadTestFont(TestFont::dejaVuSans));
        SceneTest::SetUp();
        Begin(true);
        Write(std::wstring(10, kFullBlock), [](sTextbox&) {});
        const glm::mat4 ortho = glm::ortho(0.f, float(kWidth), float(kHeight), 0.f, -1.f, 1.f);
        std::array<float, 16> columns{};
        std::copy_n(glm::value_ptr(ortho), 16, columns.begin());
        pixelProjection = CoreMath::Matrix4(columns);
        pixelCamera.emplace(SceneStandIn::Answers{.viewProjection = &pixelProjection});
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        if (!gl) return;
        pixelCamera.reset();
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
    // The same, each pass's glyphs drawn one at a time as a single character draws.
    platform::Image DrawnOneByOne(int start, int revealed, int elapsed) {
        gl->UseWindowTarget(kWidth, kHeight);
        platform::gl::ClearBound(0, 0, 0, 0);
        std::shared_ptr<CFaceBufferImpl> single;
        for (const GlyphQuad& quad : box->textbox_buffer->DrawnQuads(*box, start, revealed, elapsed)) {
            CBufferMgr::DrawGlyph(single, TextMask(box->GetState()), quad);
        }
        return *gl->ReadPixels();
    }
    // A new box of Sans Mono at 20 px without outline pass, styled further, with the text.
    void Write(const std::wstring& text, const std::function<void(sTextbox&)>& style) {
        box = std::make_shared<NTextbox>(NType::textbox, L"box", 0, 0);
        sTextbox& state = box->GetState(NStateGetMethod::PUSH);
        ASSERT_TRUE(state.loadFontFromFile(L"mono.ttf"));
        state.face_style.setCharacterSize(20);
        state.settings.textShadow = 0;
        state.settings.textSpeed = 30;
        style(state);
        ASSERT_TRUE(box->SetNewText(text, false, false));
    }
    std::shared_ptr<NFace> Face(int n) {
        std::vector<std::shared_ptr<NFace>> faces;
        for (const auto& line : box->GetState().lines) faces.insert(faces.end(), line.begin(), line.end());
        return faces.at(static_cast<std::size_t>(n));
    }
    // The pixel `dx`, `dy` from the top-left of the n-th character's bitmap, counted from the
    // top-left of the target.
    Rgba At(const platform::Image& image, int n, int dx, int dy) {
        const CoreMath::Vector2<float> at = Face(n)->GetTransform().GetXY();
        return Pixel(image, static_cast<int>(at.x) + dx, kHeight - 1 - (static_cast<int>(at.y) + dy));
    }
    // A mask object of that name at the origin showing a picture of `width` × kHeight RGBA
    // pixels. The mask is placed by the camera, which shows the target's pixels as the text's
    // matrix does.
    std::shared_ptr<MaskObj> AddMask(const std::string& name, int width, const std::vector<std::uint8_t>& rgba) {
        project.Write("Data/Images/" + name + ".png", Png8(width, kHeight, 4, rgba));
        CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
        CCameraMgr::GetInstance().UpdateMatrices();
        const tstring wideName(name.begin(), name.end());
        const auto mask = std::make_shared<MaskObj>(wideName);
        EXPECT_TRUE(Objects().AddToEntities(mask));
        EXPECT_TRUE(mask->GetAbstractState(NStateGetMethod::PUSH)
                        .GetComponent<CSpriteAnimationCtrl>()
                        .loadTextureFromFile(wideName + L".png"));
        return mask;
    }
    // The alpha at the middle of the n-th block.
    int AlphaOf(const platform::Image& image, int n) {
        const auto rect = Face(n)->GetFaceBuffer().getGlyph().texturePixelRect;
        return At(image, n, rect.width / 2, rect.height / 2)[3];
    }

    GlContext* gl = nullptr;
    std::shared_ptr<NTextbox> box;
    CoreMath::Matrix4 pixelProjection;
    std::optional<SceneStandIn> pixelCamera;
};

TEST_F(TextboxBufferTest, RevealedLettersAreWholeTheNextFadesInAndLaterOnesAreNotDrawn) {
    const platform::Image image = Drawn(5, 4, 100);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(AlphaOf(image, n), 255) << "block " << n;
    EXPECT_NEAR(AlphaOf(image, 5), 106, 1);
    EXPECT_EQ(AlphaOf(image, 9), 0);
}

// A box whose draw takes a second or more is logged under its name; a quick one is not.
TEST_F(TextboxBufferTest, ASlowDrawIsLoggedWithTheBoxsName) {
    std::ignore = Drawn(-1, -1, -1);
    EXPECT_THAT(Log(), Not(Contains(HasSubstr(L"RenderTextbox"))));
    runner->Clock().AdvanceOnEveryReadingMs(1000);
    std::ignore = Drawn(-1, -1, -1);
    runner->Clock().AdvanceOnEveryReadingMs(0);
    const std::vector<std::wstring> lines = Log();
    const auto slow = std::find_if(lines.begin(), lines.end(),
                                   [](const std::wstring& line) { return line.find(L"RenderTextbox") != line.npos; });
    ASSERT_NE(slow, lines.end());
    EXPECT_TRUE(slow->starts_with(L"LogClockPassed: ")) << *slow;
    EXPECT_TRUE(slow->ends_with(L"ms (RenderTextbox. name: 'box')")) << *slow;
}

TEST_F(TextboxBufferTest, ARevealEndsAtTheLastLetterAlsoWhenTheBoxAlphaHasAFraction) {
    box->GetState().GetComponent<CColour>().SetColour({255, 255, 255, 78.4f});
    box->revealing = true;
    std::ignore = Drawn(0, 10, 9 * 30 + 8 * 30 - 1);
    EXPECT_TRUE(box->IsDisplayingText());
    std::ignore = Drawn(0, 10, 9 * 30 + 8 * 30);
    EXPECT_FALSE(box->IsDisplayingText());
}

// A pass is drawn at once from the fonts' atlas pages, one draw for each run of glyphs on
// one page: it paints what the glyphs drawn one by one do.
TEST_F(TextboxBufferTest, APassDrawnAtOncePaintsWhatItsGlyphsDrawnOneByOneDo) {
    const std::wstring blocks(10, kFullBlock);
    struct Case {
        const char* name;
        std::wstring text;
        std::function<void(sTextbox&)> style;
        int revealed;
    };
    const auto plain = [](sTextbox&) {};
    const Case cases[] = {
        {"one font, one page", blocks, plain, -1},
        {"letters fading in", blocks, plain, 4},
        {"two fonts' pages in turn", L"\u2588<textFont sans.ttf>Ag</>\u2588\u2588<textFont sans.ttf>W</>x", plain, -1},
        {"a gradient fill over an outline pass", L"AbgW\u2588xy",
         [](sTextbox& state) {
             state.face_style.setFillColor(GradientColour({255, 0, 0, 255}, 0.4f, {0, 0, 255, 200}));
             state.SetTextShadow(1, 2.f, {3, 2}, {0, 255, 0, 180});
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.text, c.style);
        const int start = c.revealed < 0 ? -1 : 3;
        const int elapsed = c.revealed < 0 ? -1 : 100;
        const platform::Image batched = Drawn(start, c.revealed, elapsed);
        const platform::Image oneByOne = DrawnOneByOne(start, c.revealed, elapsed);
        EXPECT_NE(AlphaOf(batched, 0), 0);
        EXPECT_TRUE(test::BytesOf(batched) == test::BytesOf(oneByOne));
    }
}

// A box's next text takes the character objects of its last one again, set up anew: they
// are saved, placed and drawn as the new characters of a new box with the same history of
// styles are. The last text left them turned (vertical), outlined, scaled and fading.
TEST_F(TextboxBufferTest, CharactersTakenAgainForTheNextTextAreSavedPlacedAndDrawnAsNewOnes) {
    const auto firstStyle = [](sTextbox& state) {
        state.settings.textVertical = true;
        state.SetTextShadow(1, 2.f, {3, 2}, {0, 255, 0, 180});
    };
    const auto pageStyle = [](sTextbox& state) {
        state.settings.textVertical = false;
        state.SetTextShadow(0, 0.f, {0, 0}, {0, 0, 0, 255});
    };
    const std::wstring page = L"AV To\nWAVE\u2588";
    Write(L"Turned, outlined, faded and scaled", firstStyle);
    std::vector<const NFace*> shownFirst;
    for (const auto& line : box->GetState().lines) {
        for (const auto& face : line) {
            shownFirst.push_back(face.get());
            face->SetReadTransition({100, 400, 50});
            face->StartReadTransition();
            face->GetTransform().SetScale({150, 150, 100});
        }
    }
    std::ignore = Drawn(-1, -1, -1);
    pageStyle(box->GetState(NStateGetMethod::PUSH));
    ASSERT_TRUE(box->SetNewText(page, false, false));
    const std::shared_ptr<NTextbox> reused = box;
    Write(page, [&](sTextbox& state) {
        firstStyle(state);
        pageStyle(state);
    });
    const std::shared_ptr<NTextbox> fresh = box;

    const auto saved = [](NTextbox& saving) {
        pugi::xml_document doc;
        pugi::xml_node parent = doc.append_child("list");
        EXPECT_TRUE(saving.SaveObjToDataDFS(parent));
        // Two boxes, each object with its own place in the making order.
        for (const pugi::xpath_node& obj : doc.select_nodes("//obj")) obj.node().remove_attribute("made");
        std::ostringstream text;
        doc.save(text);
        return text.str();
    };
    EXPECT_EQ(saved(*reused), saved(*fresh));
    const auto faces = [](NTextbox& of) {
        std::vector<std::shared_ptr<NFace>> all;
        for (const auto& line : of.GetState().lines) all.insert(all.end(), line.begin(), line.end());
        return all;
    };
    const auto reusedFaces = faces(*reused);
    const auto freshFaces = faces(*fresh);
    ASSERT_EQ(reusedFaces.size(), freshFaces.size());
    for (std::size_t i = 0; i < reusedFaces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THAT(shownFirst, Contains(reusedFaces[i].get())) << "taken again";
        EXPECT_EQ(reusedFaces[i]->GetTransform().GetTransformWorld().Data(),
                  freshFaces[i]->GetTransform().GetTransformWorld().Data());
    }
    const platform::Image freshImage = Drawn(-1, -1, -1);
    box = reused;
    EXPECT_TRUE(test::BytesOf(Drawn(-1, -1, -1)) == test::BytesOf(freshImage));
}

// Every glyph's outline goes under every fill, also the outline of a later glyph reaching
// back over an earlier one.
TEST_F(TextboxBufferTest, EveryOutlineLiesUnderEveryFill) {
    Write(std::wstring(3, kFullBlock), [](sTextbox& state) { state.SetTextShadow(1, 3.f, {-6, 0}, {0, 255, 0, 255}); });
    const platform::Image image = Drawn(-1, -1, -1);
    const int middle = Face(0)->GetFaceBuffer().getGlyph().texturePixelRect.height / 2;
    // The second block's outline, 6 pixels to the left, reaches 3 pixels into the first.
    EXPECT_EQ(At(image, 0, 9, middle), (Rgba{255, 255, 255, 255}));
    // Above the blocks only outlines show.
    EXPECT_EQ(At(image, 1, 0, -2), (Rgba{0, 255, 0, 255}));
}

// A masked text is drawn one glyph at a time through the mask stage; the batch that draws
// the text once the mask is gone has no mask of its own.
TEST_F(TextboxBufferTest, AMaskedTextIsDrawnGlyphByGlyphAndTheUnmaskedTextAtOnce) {
    const auto mask = AddMask("left", 60, std::vector<std::uint8_t>(60 * kHeight * 4, 255));
    CMask& link = box->GetState().GetComponent<CMask>();
    for (const std::int32_t applyType : {CMask::kShowWhereOpaque, CMask::kShowWhereTransparent}) {
        SCOPED_TRACE(applyType);
        link.ApplyMask(mask, applyType);
        EXPECT_TRUE(test::BytesOf(Drawn(-1, -1, -1)) == test::BytesOf(DrawnOneByOne(-1, -1, -1)));
    }
    link.mask_obj.reset();
    link.mask_name.clear();
    const platform::Image whole = Drawn(-1, -1, -1);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(AlphaOf(whole, n), 255) << "block " << n;
}

// A mask picture whose left half is opaque and right half transparent: the opaque half
// ends, and the mask with it, between two blocks of 12 pixels.
constexpr int kHalfMaskWidth = 96;
constexpr int kOpaqueWidth = 48;
std::vector<std::uint8_t> HalfOpaqueMask() {
    std::vector<std::uint8_t> rgba(kHalfMaskWidth * kHeight * 4, 255);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = kOpaqueWidth; x < kHalfMaskWidth; ++x) {
            rgba[static_cast<std::size_t>(y * kHalfMaskWidth + x) * 4 + 3] = 0;
        }
    }
    return rgba;
}

// A mask lies over the text where both stand on the screen: a multiply mask keeps the
// letters under its opaque pixels and hides those under its transparent ones or beyond it;
// an inverse mask does the opposite.
TEST_F(TextboxBufferTest, AMaskKeepsOrHidesTheLettersUnderItsOpaquePixels) {
    CMask& link = box->GetState().GetComponent<CMask>();
    const auto mask = AddMask("half", kHalfMaskWidth, HalfOpaqueMask());
    for (const std::int32_t applyType : {CMask::kShowWhereOpaque, CMask::kShowWhereTransparent}) {
        SCOPED_TRACE(applyType);
        link.ApplyMask(mask, applyType);
        const platform::Image image = Drawn(-1, -1, -1);
        for (int n = 0; n < 10; ++n) {
            const float middle = Face(n)->GetTransform().GetXY().x +
                                 static_cast<float>(Face(n)->GetFaceBuffer().getGlyph().texturePixelRect.width) / 2;
            const bool underOpaque = middle < kOpaqueWidth;
            const bool kept = (applyType == CMask::kShowWhereOpaque) == underOpaque;
            EXPECT_EQ(AlphaOf(image, n), kept ? 255 : 0) << "block " << n << " at " << middle;
        }
    }
}

// The mask is read where each pixel of a letter stands, to the pixel: beside the edge of its
// opaque half, the letters' pixels on the opaque side keep their alpha and those past it lose it.
TEST_F(TextboxBufferTest, AMaskEdgeHidesTheLettersFromItsOwnPixelColumnOn) {
    const platform::Image plain = Drawn(-1, -1, -1);
    box->GetState().GetComponent<CMask>().ApplyMask(AddMask("edge", kHalfMaskWidth, HalfOpaqueMask()),
                                                    CMask::kShowWhereOpaque);
    const platform::Image masked = Drawn(-1, -1, -1);
    int lettered = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = kOpaqueWidth - 2; x < kOpaqueWidth + 2; ++x) {
            const int alpha = Pixel(plain, x, y)[3];
            lettered += alpha > 0 ? 1 : 0;
            EXPECT_EQ(Pixel(masked, x, y)[3], x < kOpaqueWidth ? alpha : 0) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(lettered, 0);
}

}  // namespace
}  // namespace tdl::test
