/*
 * Sets a text box's text and puts its letters, ruby readings and wait icon in place. New or
 * appended text enters through SetText, which hands it to FormatText; that runs the horizontal or
 * vertical formatter, places the rubies and aligns the lines. SetText then shows everything at
 * once or leaves a pending reveal for Render to start. ReapplyText and ReloadTableText feed
 * rebuilt text into the same path. ApplyTextLayout fits the box to a finished layout, so it has to
 * come after one.
 */
#include <algorithm>
#include <cmath>

#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/Format/Formatter.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Buffers/CTextboxBuffer.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

constexpr int kIconAfterText = 0;
constexpr int kIconAtOffset = 1;
constexpr int kAlignStart = 0;

// The search goes on behind each replacement, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty one matches at every position and the loop would not
// end.
void ReplaceAll(tstring& text, const tstring& from, const tstring& to) {
    for (std::size_t at = text.find(from); at != tstring::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// A table row as it is shown: "\n" is a line break, "\c", "\w" and carriage returns go,
// and a backslash before a line break was an escaped "\\n", which shows as written.
tstring CleanTableRow(tstring row) {
    ReplaceAll(row, L"\\n", L"\n");
    ReplaceAll(row, L"\\c", L"");
    ReplaceAll(row, L"\\w", L"");
    ReplaceAll(row, L"\r", L"");
    // Has to follow the first step: two backslashes and an n become a backslash and a line break
    // there, and only then can this step turn that pair into a backslash and an n.
    ReplaceAll(row, L"\\\n", L"\\n");
    return row;
}

void StartReadTransitions(sTextbox& state) {
    for (const auto& line : state.lines) {
        for (const auto& face : line) face->StartReadTransition();
    }
}

// The size of the icon's current picture; none without one.
std::optional<CoreMath::Vector2<int>> IconSize(NObj& icon) {
    NState_Abstract& state = icon.GetAbstractState();
    if (!state.HasComponent<CSpriteAnimationCtrl>()) return std::nullopt;
    const auto info = state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    if (!info || !info->texture) return std::nullopt;
    return info->texture->getTextureSize();
}

}  // namespace

bool NTextbox::SetText(const tstring& text, bool newText, bool reveal, bool fromSkippableLine) {
    if (text.empty() && !newText) return true;
    sTextbox& state = GetState(NStateGetMethod::PUSH);
    state.settings.text_overflow_next.clear();
    // Taken before the layout, because the appended letters count as well afterwards.
    const int oldGlyphs = static_cast<int>(state.text.size());
    if (!newText) {
        // The letters already in the box begin their read transition before the layout adds the
        // new ones, which therefore take no part in it.
        StartReadTransitions(state);
        for (auto& [start, ruby] : state.ruby_texts) {
            if (ruby.ruby_textbox) StartReadTransitions(ruby.ruby_textbox->GetState());
        }
    }
    state.settings.cur_text_is_from_skippable_line = fromSkippableLine;
    // On failure the reveal fields keep their values, so no reveal is requested for a text that
    // was not laid out.
    if (!FormatText(text, newText)) return false;
    if (!reveal) {
        FinishTextDisplay();
        return true;
    }
    if (newText) {
        reveal_start_letter = 0;
    } else if (revealing) {
        // A reveal that began at letter 4 and has shown 5 of 20 old letters goes on from letter 9,
        // so the unread old letters still appear in turn. The old length is the limit: 18 and 5
        // give 20, not 23.
        reveal_start_letter = std::min(reveal_start_letter + letters_revealed, oldGlyphs);
    }
    reveal_pending = true;
    return true;
}

// The markup is built as the call's argument, before the reset inside SetNewText clears the text
// it comes from. Only the kind text then takes its size from the layout.
bool NTextbox::ReapplyText() {
    sTextbox& state = GetState();
    const bool set = SetNewText(state.BuildMarkupText(), false, state.settings.cur_text_is_from_skippable_line);
    if (set && getNType() == NType::text) ApplyTextLayout();
    return set;
}

bool NTextbox::FormatText(const tstring& text, bool reset) {
    sTextbox& state = GetState();
    if (reset) {
        // Must come before ClearText, while the state still lists the faces to hand over.
        spare_faces.TakeBack(state.lines);
        state.ClearText();
        state.ruby_texts.clear();
    }
    std::vector<RubyInfo> rubies;
    const bool laidOut = FormatLetterWrap(text, reset, rubies);
    if (laidOut) {
        Formatter::placeRubyTexts(*this, rubies);
        SetTextAlignment(GetState().settings.textAlignment);
    }
    return laidOut;
}

bool NTextbox::FormatLetterWrap(const tstring& text, bool reset, std::vector<RubyInfo>& out_rubyinfo) {
    return GetState().settings.textVertical ? Formatter::formatVerticalLetterWrap(*this, text, reset, out_rubyinfo)
                                            : Formatter::formatHorizontalLetterWrap(*this, text, reset, out_rubyinfo);
}

// The icon is placed from the start alignment and then moved as far as the last letter travels. In
// a horizontal box, a last letter at x 200 that is 24 wide gives the anchor 224; if the alignment
// moves it to 260, the shift is 60 and the icon stands at 284 plus its offset.
void NTextbox::SetTextAlignment(int alignment) {
    sTextbox& state = GetState(NStateGetMethod::PUSH);
    state.settings.textAlignment = alignment;
    const bool vertical = state.settings.textVertical;
    // The glyphs may still stand where an earlier alignment put them, and the shift is measured
    // from the start alignment.
    Formatter::ApplyAlignment(*this, kAlignStart);
    const Formatter::ContinuationPoint continuation = Formatter::getContinuationPoint(*this);
    CoreMath::Vector2<float> anchor = continuation.pen;
    CoreMath::Vector2<float> before;
    if (const auto& last = continuation.last) {
        const CoreMath::Rect<int>& pixels = last->GetFaceBuffer().getGlyph().texturePixelRect;
        before = last->GetTransform().GetXY();
        const CoreMath::Vector2<float> base = last->GetFaceBuffer().getBasePos();
        anchor = vertical ? CoreMath::Vector2<float>(base.x, before.y + static_cast<float>(pixels.height))
                          : CoreMath::Vector2<float>(before.x + static_cast<float>(pixels.width), base.y);
    }
    // The start alignment is where the glyphs stand already.
    if (alignment != kAlignStart) Formatter::ApplyAlignment(*this, alignment);
    // Without a last glyph both points are equal, so the shift is zero and the icon follows the
    // pen position.
    const CoreMath::Vector2<float> after = continuation.last ? continuation.last->GetTransform().GetXY() : before;
    const CoreMath::Vector2<float> shift(after.x - before.x, after.y - before.y);

    if (state.waitIcons.empty() || !state.waitIcons.front().icon) return;
    const WaitIconInfo& info = state.waitIcons.front();
    CTransform& icon = info.icon->GetObjComponent<CTransform>();
    const CoreMath::Vector2<int> size = IconSize(*info.icon).value_or(CoreMath::Vector2<int>(0, 0));
    // Across the writing direction, a vertical box centres the icon on the base x, and a
    // horizontal one raises it by its height so that its lower edge meets the base y. The offset
    // is added to that.
    if (info.position_type == kIconAfterText) {
        icon.SetXY(vertical ? CoreMath::Vector2<float>(anchor.x - static_cast<float>(size.x) * 0.5f + info.offset.x,
                                                       shift.y + anchor.y + info.offset.y)
                            : CoreMath::Vector2<float>(shift.x + anchor.x + info.offset.x,
                                                       anchor.y - static_cast<float>(size.y) + info.offset.y));
    } else if (info.position_type == kIconAtOffset) {
        icon.SetXY(info.offset);
    } else {
        CheckAs(false,
                "false && CLOG_FORMAT(L\"invalid position_type: {}\", "
                "static_cast<int>(wait_icon_info.position_type)).c_str()",
                __FILE__, __LINE__, __func__, fmt::format("invalid position_type: {}", info.position_type));
    }
}

void NTextbox::ApplyTextLayout() {
    sTextbox& state = GetState();
    const CoreMath::Rect<float> extent = state.text_bounds;
    GetObjComponent<CTransform>().SetSizeAndCenterOrigin({extent.width, extent.height});
    // The move is relative to the present base positions: with the text's top at 12, a base y of
    // 40 becomes 28.
    for (const auto& line : state.lines) {
        for (const auto& face : line) {
            CFaceBuffer& buffer = face->GetFaceBuffer();
            const CoreMath::Vector2<float> base = buffer.getBasePos();
            buffer.setBasePos(state.settings.textVertical ? CoreMath::Vector2<float>(base.x - extent.left, base.y)
                                                          : CoreMath::Vector2<float>(base.x, base.y - extent.top));
        }
    }
    // Follows the move, since the icon's anchor is read from the last glyph's base position.
    SetTextAlignment(state.settings.textAlignment);
    textbox_buffer = std::make_shared<CTextboxBuffer>();
}

bool NTextbox::ReloadTableText() {
    sTextbox& state = GetState();
    if (state.settings.table_text_infos.empty()) return true;
    tstring joined;
    bool everyRow = true;
    for (const TableTextInfo& info : state.settings.table_text_infos) {
        const std::optional<tstring> text =
            ScriptSide::Installed().TableRow(NFilepath(info.filepath_from_tdl_top), info.row_number);
        // A row that is not found adds nothing, and the others are still joined in list order
        // without a separator. If none is found, the empty text is set as new text and clears the
        // box.
        if (text) joined += CleanTableRow(*text);
        everyRow = everyRow && text.has_value();
    }
    SetNewText(joined, false, state.settings.cur_text_is_from_skippable_line);
    return everyRow;
}

}  // namespace tdl
