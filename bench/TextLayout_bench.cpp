// A 2,000-character page of mixed Japanese and Latin text in IPAGothic, laid out in a text
// box and drawn into a 1280 × 720 target, the first time (every glyph rendered into the
// font's cache) and again from the cache, each timed until the GL work is finished. The
// baseline is FreeType alone loading and rendering the page's characters with the same
// flags, in the same run: each glyph once, as the font's cache renders it once. Prints the
// first display over FreeType (the target is at most 1.5) and the cached display over the
// floor below (the target is at most 1.1).
//
// The floor is the quickest redraw of the page this machine allows: the quads the cached
// display drew, drawn by a hand-written program from a vertex buffer filled beforehand, in
// one draw. Each display clears the target before it draws, inside its time, so the floor
// clears it too; the clear alone is printed beside it.
//
//   TextLayout_bench
//
// Build it in a release tree for figures worth quoting.

#include <GLES3/gl3.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Buffers/CTextboxBuffer.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "90.Utility/Math/Matrix4.h"
#include "HandDrawnGlyphs.h"
#include "Platform/Gl/RenderState.h"
#include "support/FontFiles.h"
#include "support/GlContext.h"
#include "support/SceneStandIn.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tdl;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kCharacters = 2000;
constexpr int kCharacterSize = 24;
constexpr int kRuns = 5;
// The reveal arguments that draw every letter whole.
constexpr int kWholeText = -1;

// Kana, kanji from a wide range and Latin words, so that most characters are new to the
// cache the first time.
std::wstring Page() {
    const std::wstring latin = L" The quick brown fox jumps over the lazy dog, 0123456789. ";
    std::wstring page;
    for (int i = 0; page.size() < kCharacters; ++i) {
        page += static_cast<wchar_t>(0x3041 + i % 83);
        page += static_cast<wchar_t>(0x30A1 + (i * 7) % 86);
        page += static_cast<wchar_t>(0x4E00 + (i * 37) % 6000);
        page += static_cast<wchar_t>(0x4E00 + (i * 53 + 11) % 6000);
        if (i % 6 == 5) page += latin.substr(static_cast<std::size_t>(i) % 20, 12);
        if (i % 40 == 39) page += 0x3002;
    }
    page.resize(kCharacters);
    return page;
}

// Seconds of one display, and how many of them the layout took (the rest is the draw).
struct DisplayTime {
    double total = 1e9;
    double layout = 1e9;
};

// The page laid out in a new box with the font.
std::shared_ptr<NTextbox> LaidOut(const std::shared_ptr<Font>& font, const std::wstring& page) {
    auto box = std::make_shared<NTextbox>(NType::textbox, L"page", kWidth, 0);
    sTextbox& state = box->GetState(NStateGetMethod::PUSH);
    state.face_style.setFont(font);
    state.face_style.setCharacterSize(kCharacterSize);
    state.settings.wordWrap = true;
    box->SetNewText(page, false, false);
    return box;
}

// Lays the page out in a new box with the font and draws it as the box's buffer does each
// frame; seconds until the GL work is done.
DisplayTime Display(const std::shared_ptr<Font>& font, const std::wstring& page) {
    const auto start = Clock::now();
    const auto box = LaidOut(font, page);
    const auto laidOut = Clock::now();
    platform::gl::ClearBound(0, 0, 0, 0);
    box->textbox_buffer->Render(*box, kWholeText, kWholeText, kWholeText);
    glFinish();
    const auto end = Clock::now();
    return {std::chrono::duration<double>(end - start).count(), std::chrono::duration<double>(laidOut - start).count()};
}

// The glyph quads a display of the page hands to the glyph batch, in their order.
std::vector<GlyphQuad> DrawnQuads(const std::shared_ptr<Font>& font, const std::wstring& page) {
    const auto box = LaidOut(font, page);
    return box->textbox_buffer->DrawnQuads(*box, kWholeText, kWholeText, kWholeText);
}

// Seconds until the target is cleared and, when there are any, the glyphs drawn over it, the
// GL work done.
double FloorDisplay(const bench::HandDrawnGlyphs* glyphs) {
    const auto start = Clock::now();
    platform::gl::ClearBound(0, 0, 0, 0);
    if (glyphs) glyphs->Draw();
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The faster of two displays.
DisplayTime Faster(const DisplayTime& a, const DisplayTime& b) { return a.total <= b.total ? a : b; }

// The page's characters, each once, in the order they first appear.
std::wstring DistinctCharacters(const std::wstring& page) {
    std::wstring distinct;
    for (const wchar_t c : page) {
        if (distinct.find(c) == std::wstring::npos) distinct += c;
    }
    return distinct;
}

// FreeType alone: the glyphs of `characters` loaded and rendered as the font does it, each
// glyph once: characters the face has no glyph for share its empty glyph, as they share the
// font's cache entry.
double FreeTypeAlone(const std::string& bytes, const std::wstring& characters, int& rendered) {
    const auto start = Clock::now();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                       &face);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_Set_Pixel_Sizes(face, 0, kCharacterSize);
    std::vector<bool> done(static_cast<std::size_t>(face->num_glyphs), false);
    rendered = 0;
    for (const wchar_t c : characters) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        if (index >= done.size() || done[index]) continue;
        done[index] = true;
        ++rendered;
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_FORCE_AUTOHINT) != 0) continue;
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) != 0) continue;
        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
        FT_Done_Glyph(glyph);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    test::GlContext* gl = test::GlContext::Shared();
    if (!gl) {
        std::fprintf(stderr, "no GL context: %s\n", test::GlContext::WhyUnavailable().c_str());
        return 1;
    }
    const std::string bytes = test::ReadTestFont(test::TestFont::ipaGothic);
    if (bytes.empty()) {
        std::fprintf(stderr, "%s\n", test::MissingTestFont(test::TestFont::ipaGothic).c_str());
        return 1;
    }
    test::TempProject project;
    project.Write("Data/Fonts/gothic.ttf", bytes);
    test::ScriptRunner::Options options;
    options.gameplay = false;
    test::ScriptRunner runner(project, options);
    CoreHelper::SetMainParserLineStandIn(1);
    gl->UseWindowTarget(kWidth, kHeight);
    // The text box draws under the camera's view-projection: the target's pixels, y downwards.
    const glm::mat4 ortho = glm::ortho(0.f, float(kWidth), float(kHeight), 0.f, -1.f, 1.f);
    std::array<float, 16> columns{};
    std::copy_n(glm::value_ptr(ortho), columns.size(), columns.begin());
    const CoreMath::Matrix4 pixels(columns);
    const test::SceneStandIn camera({.viewProjection = &pixels});
    const std::wstring page = Page();
    const std::wstring distinct = DistinctCharacters(page);

    DisplayTime first;
    DisplayTime cached;
    double freetype = 1e9;
    int glyphsRendered = 0;
    double floor = 1e9;
    double clear = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        // Not pooled: a font with an empty glyph cache each run.
        const auto font = CFontMgr::PooledResource(NFilepath(L"/fonts/gothic.ttf"), StreamLifetime::dont_cache);
        if (!font) return 1;
        first = Faster(first, Display(font, page));
        cached = Faster(cached, Display(font, page));
        freetype = std::min(freetype, FreeTypeAlone(bytes, distinct, glyphsRendered));
        std::string error;
        const auto glyphs = bench::HandDrawnGlyphs::Make(DrawnQuads(font, page), error);
        if (!glyphs) {
            std::fprintf(stderr, "no floor: %s\n", error.c_str());
            return 1;
        }
        floor = std::min(floor, FloorDisplay(&*glyphs));
        clear = std::min(clear, FloorDisplay(nullptr));
    }
    std::printf("first display   %8.2f ms (layout %.2f, draw %.2f)\n", first.total * 1e3, first.layout * 1e3,
                (first.total - first.layout) * 1e3);
    std::printf("cached display  %8.2f ms (layout %.2f, draw %.2f)\n", cached.total * 1e3, cached.layout * 1e3,
                (cached.total - cached.layout) * 1e3);
    std::printf("FreeType alone  %8.2f ms (%d glyphs for %zu distinct characters of %d)\n", freetype * 1e3,
                glyphsRendered, distinct.size(), kCharacters);
    std::printf("floor (hand-written draw of the same quads) %.2f ms (clearing the target alone %.2f)\n", floor * 1e3,
                clear * 1e3);
    std::printf("first / FreeType: %.2f (target <= 1.5)\n", first.total / freetype);
    std::printf("cached / floor:   %.2f (target <= 1.1)\n", cached.total / floor);
    std::printf("first / cached:   %.2f\n", first.total / cached.total);
    CoreHelper::SetMainParserLineStandIn(std::nullopt);
    return 0;
}
