/*
 * Places the small reading texts beside the base glyphs they belong to. placeRubyTexts lays each
 * reading out in one shared prototype box of half the base size, measures it, works out a position
 * from the base glyphs, and stores a copy of the box in the state's ruby_texts. The base text must
 * already be laid out, since glyph positions are read from its lines.
 */
#include <algorithm>
#include <cmath>

#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/Format/Formatter.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"

namespace tdl::Formatter {

namespace {

using Vec2 = CoreMath::Vector2<float>;

// Gap in pixels between a ruby text and its base glyphs.
constexpr float kRubyGap = 2.f;
// Added to x in vertical text only, where the reading stands to the right of its column.
constexpr float kRubyNudge = 1.f;

// The glyphs whose running number over all lines lies in [first, last].
std::vector<NFace*> BaseGlyphs(const sTextbox& state, int first, int last) {
    // The count runs on across line ends, so a base word may span lines. The pointers are borrowed
    // from state.lines and hold only while its faces stay in place.
    std::vector<NFace*> glyphs;
    int number = 0;
    for (const auto& line : state.lines) {
        for (const auto& face : line) {
            if (number >= first && number <= last) glyphs.push_back(face.get());
            ++number;
        }
    }
    return glyphs;
}

// The small box that lays a reading out: half the base size, no size limits, the base
// box's style and writing direction.
std::shared_ptr<NTextbox> MakePrototype(NTextbox& box, int half) {
    auto prototype = std::make_shared<NTextbox>(NType::textbox, tstring(), 0, 0);
    sTextbox& base = box.GetState();
    sTextbox& state = prototype->GetState(NStateGetMethod::PUSH);
    state.face_style = base.face_style;
    if (base.HasComponent<CRenderable>() && state.HasComponent<CRenderable>()) {
        state.GetComponent<CRenderable>()._camera_relationship = base.GetComponent<CRenderable>()._camera_relationship;
    }
    // Must follow the copy of face_style, which would bring the full size back.
    state.face_style.setCharacterSize(half);
    state.settings.textLineSize = half;
    state.SetSize(-1, -1);
    state.settings.textVertical = base.settings.textVertical;
    return prototype;
}

}  // namespace

void placeRubyTexts(NTextbox& box, const std::vector<RubyInfo>& out_rubyinfo) {
    if (out_rubyinfo.empty()) return;
    sTextbox& state = box.GetState();
    const auto size = static_cast<int>(state.face_style.getCharacterSize());
    // Whole-number division: a size of 25 gives readings of 12.
    const int half = size / 2;
    const auto fsize = static_cast<float>(size);
    const auto fhalf = static_cast<float>(half);
    const bool vertical = state.settings.textVertical;
    const std::shared_ptr<NTextbox> prototype = MakePrototype(box, half);
    for (const RubyInfo& ruby : out_rubyinfo) {
        const std::vector<NFace*> glyphs = BaseGlyphs(state, ruby.start_idx, ruby.end_idx);
        // Ends the whole run, not just this entry: readings placed before it stay, later ones are
        // not placed.
        if (ruby.start_idx < 0 || glyphs.empty()) return;
        NFace& first = *glyphs.front();
        NFace& last = *glyphs.back();
        const Vec2 p0 = first.GetTransform().GetXY();
        const Vec2 p1 = last.GetTransform().GetXY();
        const Vec2 b0 = first.GetFaceBuffer().getBasePos();
        const CoreMath::Rect<int>& lastPixels = last.GetFaceBuffer().getGlyph().texturePixelRect;
        const bool sameLine = b0.y == last.GetFaceBuffer().getBasePos().y;
        if (!ruby.custom_font.empty() && !prototype->GetState().loadFontFromFile(ruby.custom_font)) return;
        // The new text must be set before text_bounds is read, as the extent centres the reading.
        prototype->SetNewText(ruby.ruby, false, state.settings.cur_text_is_from_skippable_line);
        const CoreMath::Rect<float> extent = prototype->GetState().text_bounds;
        Vec2 at;
        if (vertical) {
            float nearest = p0.x;
            for (NFace* glyph : glyphs) nearest = std::min(nearest, glyph->GetTransform().GetXY().x);
            at.y = (static_cast<float>(lastPixels.height) + p1.y - p0.y) * 0.5f + p0.y - extent.height * 0.5f;
            at.x = ruby.absolute_offset ? b0.x + kRubyNudge + static_cast<float>(*ruby.absolute_offset) + fsize + fhalf
                                        : nearest + kRubyNudge + fsize + fhalf;
        } else if (sameLine) {
            float highest = p0.y;
            for (NFace* glyph : glyphs) highest = std::min(highest, glyph->GetTransform().GetXY().y);
            // Centres the reading over the span of the glyphs. With the first at x 100, the last
            // at 124 and 24 wide, and a reading 36 wide, x is 24 + 100 - 18 = 106.
            at.x = (static_cast<float>(lastPixels.width) + p1.x - p0.x) * 0.5f + p0.x - extent.width * 0.5f;
            at.y = ruby.absolute_offset ? static_cast<float>(*ruby.absolute_offset) + b0.y - kRubyGap - fsize - fhalf
                                        : highest - kRubyGap - fhalf;
        } else {
            // The word wraps over lines, so the reading goes to the left edge, above the last
            // glyph's line.
            at = {0, p1.y - kRubyGap - fhalf};
        }
        CTransform& transform = prototype->GetObjComponent<CTransform>();
        // The gap comes off y here as well: a highest glyph at 50 with a half size of 12 gives 36
        // above and 34 here. Flooring keeps the box on whole pixels.
        transform.SetXY({std::floor(at.x), std::floor(at.y - kRubyGap)});
        transform.SetR(0);
        // The prototype is reused for the next reading, so a copy is stored. OwnStates then makes
        // the copy the owner of its states.
        auto rubyBox = std::make_shared<NTextbox>(*prototype);
        rubyBox->OwnStates();
        rubyBox->SetRevealRestart();
        RubyInfo placed = ruby;
        placed.ruby_textbox = rubyBox;
        // The start index is the key, so a later record with the same start replaces the earlier
        // one.
        state.ruby_texts[ruby.start_idx] = std::move(placed);
    }
}

}  // namespace tdl::Formatter
