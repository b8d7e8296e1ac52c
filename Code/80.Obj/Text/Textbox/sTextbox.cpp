/*
 * Keeps a text box's record in step as glyphs are added and taken away: the two texts, the lines
 * of shared glyph objects and the rectangle around them. AddLetter feeds all of these,
 * AddLayoutChar only the laid-out text, and RemoveLastLetter takes back from the texts and lines.
 * WrittenText and BuildMarkupText turn the stored characters back into something that can be laid
 * out again. The font and outline setters change the style template and settings, not the glyphs
 * already in the lines.
 */
#include "80.Obj/Text/Textbox/sTextbox.h"

#include <algorithm>

#include "80.Obj/00/NObj.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "80.Obj/Text/Face/NFace.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "88.Managers/ResourceMgrs/FontMgr/VerticalForms.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

constexpr wchar_t kTab = L'\t';
constexpr wchar_t kLineFeed = L'\n';
constexpr double kLineSizeFactor = 1.5;

// The smallest rectangle holding both.
CoreMath::Rect<float> Union(const CoreMath::Rect<float>& a, const CoreMath::Rect<float>& b) {
    // Works on edges because sizes cannot be compared directly: {0, 0, 10, 10} with {5, -2, 10, 4}
    // has its right edge at 15 and its bottom at 10, giving {0, -2, 15, 12}.
    const float left = std::min(a.left, b.left);
    const float top = std::min(a.top, b.top);
    const float right = std::max(a.left + a.width, b.left + b.width);
    const float bottom = std::max(a.top + a.height, b.top + b.height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

sTextbox::sTextbox() {
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CTransform>();
    EmplaceComponent<CColour>();
    EmplaceComponent<CMask>();
}

void sTextbox::ClearText() {
    text.clear();
    laid_out_text.clear();
    lines.clear();
    text_bounds = {};
}

NFace* sTextbox::AddLetter(const std::shared_ptr<NFace>& face) {
    if (!face) return nullptr;
    const CFaceBuffer& buffer = face->GetFaceBuffer();
    const wchar_t character = buffer.getChar();
    // Tabs and line feeds leave the bounds alone but still enter the texts and the line below, so
    // characters and glyphs stay paired.
    if (character != kLineFeed && character != kTab) {
        const Glyph& glyph = buffer.getGlyph();
        const CoreMath::Rect<float>& bounds = settings.textVertical ? glyph.vertBounds : glyph.bounds;
        const CoreMath::Vector2<float> base = buffer.getBasePos();
        const CoreMath::Rect<float> placed{base.x + bounds.left, base.y + bounds.top, bounds.width, bounds.height};
        // Must be tested before the character is appended. With cleared bounds, a first glyph at
        // {12, 4, 8, 10} gives exactly that rectangle in a text object; in other owners it is
        // joined with the empty rectangle at the origin, giving {0, 0, 20, 14}.
        const bool startsAtGlyph = text.empty() && GetOwnerObj() && GetOwnerObj()->getNType() == NType::text;
        text_bounds = startsAtGlyph ? placed : Union(text_bounds, placed);
    }
    text.push_back(character);
    laid_out_text.push_back(character);
    if (lines.empty()) lines.emplace_back();
    lines.back().push_back(face);
    return face.get();
}

void sTextbox::AddLayoutChar(wchar_t character) { laid_out_text.push_back(character); }

// Empty lines at the end go first, so that the last line has a glyph to give. A line emptied by
// this call stays until the next one, and a glyph added meanwhile lands in it.
std::shared_ptr<NFace> sTextbox::RemoveLastLetter() {
    if (!text.empty()) {
        text.pop_back();
        if (!laid_out_text.empty()) laid_out_text.pop_back();
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) return nullptr;
    std::shared_ptr<NFace> face = std::move(lines.back().back());
    lines.back().pop_back();
    return face;
}

tstring sTextbox::WrittenText() const {
    if (!settings.textVertical) return text;
    tstring written = text;
    // Each form is replaced by one character, so the length and the ruby indices still fit.
    for (wchar_t& unit : written) {
        if (const VerticalForms::Form* form = VerticalForms::EntryOfForm(static_cast<char32_t>(unit))) {
            unit = static_cast<wchar_t>(form->written);
        }
    }
    return written;
}

tstring sTextbox::BuildMarkupText() const {
    tstring markup;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int index = static_cast<int>(i);
        // Ruby opens before its first base character and closes after end_idx, which is inclusive:
        // "ab" with ruby "x" from 0 to 1 becomes <ruby x>ab</>.
        if (const auto ruby = ruby_texts.find(index); ruby != ruby_texts.end()) {
            markup += L"<";
            if (ruby->second.absolute_offset) markup += fmt::format(L"rubyAt {} | ", *ruby->second.absolute_offset);
            markup += fmt::format(L"ruby {}>", ruby->second.ruby);
        }
        // An angle bracket shown as text was written escaped, and must stay text when laid out again.
        if (text[i] == L'<' || text[i] == L'>') markup.push_back(L'\\');
        markup.push_back(text[i]);
        for (const auto& [start, ruby] : ruby_texts) {
            if (ruby.end_idx == index) markup += L"</>";
        }
    }
    return markup;
}

NFilepath sTextbox::GetFontName() const {
    return face_style.getFont() ? face_style.getFont()->getFilepath() : NFilepath();
}

int sTextbox::getTextLineSize() {
    // A size of 25 gives 37.5, stored as 37; later changes of the character size no longer affect
    // it.
    if (!settings.textLineSize) {
        TDL_CHECK_AS(static_cast<bool>(face_style.getFont()), "font");
        settings.textLineSize = static_cast<int>(static_cast<double>(face_style.getCharacterSize()) * kLineSizeFactor);
    }
    return *settings.textLineSize;
}

bool sTextbox::loadFontFromFile(const tstring& name) {
    auto font = CFontMgr::PooledResource(NFilepath::CreateFromScriptPath(L"Fonts/", name), StreamLifetime::temporary);
    if (!font) return false;  // the pool has reported it
    loaded_fonts.push_back(font);
    face_style.setFont(font);
    return true;
}

void sTextbox::SetTextShadow(int style, float thickness, const CoreMath::Vector2<int>& offset,
                             const CoreMath::Colour& colour) {
    settings.textShadow = style;
    face_style.setOutlineThickness(thickness);
    face_style.setOutlineOffset(offset);
    face_style.setOutlineColor(colour);
}

void sTextbox::SetSize(int width, int height) {
    settings.width = width;
    settings.height = height;
}

bool sTextbox::SetWaitIcon(int index, int position_type, const tstring& filename,
                           const CoreMath::Vector2<float>& offset) {
    if (filename.empty() || index < 0) return false;
    // Index 2 on an empty list makes three entries, the unused ones without an icon. The growth
    // remains even if the picture then fails to load.
    if (waitIcons.size() <= static_cast<std::size_t>(index)) waitIcons.resize(static_cast<std::size_t>(index) + 1);
    auto icon = NSprite::Create(NType::cg, tstring(), filename);
    if (!icon) return false;
    waitIcons[static_cast<std::size_t>(index)] = WaitIconInfo{position_type, offset, std::move(icon)};
    return true;
}

}  // namespace tdl
