/*
 * Draws a text box's laid-out letters and drives its reveal. Render sets the depth test and calls
 * RenderText, which lets Passes turn the letters into quads, an outline pass and then a fill pass,
 * with CalcAlphaLetter giving each letter its alpha. Passes hands finished quads to a callback, so
 * the same layout code serves drawing and DrawnQuads. Its answer, whether the last letter is
 * whole, lets RenderText end the display.
 */
#include "81.Components/Buffers/CTextboxBuffer.h"

#include <span>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Buffers/TextMask.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"

namespace tdl {

namespace {

constexpr int kWholeText = -1;
constexpr int kShadowWithOutline = 1;
const CoreMath::Colour kBoundingBoxColour{153, 50, 204, 255};
// A box whose text takes this long to draw is logged.
constexpr float kSlowDrawMs = 1000.f;

// The slow draw's label, made only when it is logged: every box is drawn every frame.
tstring SlowDrawLabel(const void* name) {
    return fmt::format(L"RenderTextbox. name: '{}'", *static_cast<const tstring*>(name));
}

// The depth test is the buffer side's, which draws nothing while there is none.
void SetDepthTest(bool enabled) {
    if (CBufferMgr::Exists()) CGLState::SetDepthTest(enabled);
}

}  // namespace

void CTextboxBuffer::Clone(std::unique_ptr<CComponent>& out) const { out = std::make_unique<CTextboxBuffer>(*this); }

int CTextboxBuffer::CalcAlphaLetter(int letter, int textLength, int baseAlpha, int startLetter, int revealed,
                                    int elapsedMs, int strength, int msPerLetter) {
    // Letters before the revealed part, and every letter when no reveal runs, take the whole alpha
    // at once.
    if (letter < startLetter || revealed == kWholeText) return baseAlpha;
    const int index = letter - startLetter;
    const int length = textLength - startLetter;
    TDL_CHECK_AS_IN(index >= 0 && length >= 0, "flow_letter_idx >= 0 && flow_text_length >= 0", "CalcAlphaLetter");
    TDL_CHECK_AS_IN(strength >= 0, "flow_text_strength >= 0", "CalcAlphaLetter");
    // With 50 ms per letter and strength 4 the window is 200 ms. Letter 5 of a reveal starting at
    // letter 3 has index 2 and begins at 100 ms; at 150 ms it is 50/200 through, so a base alpha
    // of 255 gives 63, and from 300 ms on it is whole.
    const int window = (strength == 0 ? 1 : strength) * msPerLetter;
    const int letterStart = index * msPerLetter;
    if (elapsedMs <= letterStart) return 0;
    const int sinceStart = elapsedMs - letterStart;
    // Returning here also keeps the division below from a zero window: with 0 ms per letter every
    // letter is whole as soon as any time has passed.
    if (sinceStart >= window || strength == 0) return baseAlpha;
    return static_cast<int>(static_cast<float>(sinceStart % window) / static_cast<float>(window) *
                            static_cast<float>(baseAlpha));
}

void CTextboxBuffer::Render(NTextbox& box, int startLetter, int revealed, int elapsedMs) {
    const bool onCamera =
        box.GetState().GetComponent<CRenderable>()._camera_relationship == CameraRelationship::on_camera;
    // An on-camera box ignores depth, its debug outline included. The setting is put back from the
    // system variable at the end, so objects drawn later are tested as configured.
    if (onCamera) SetDepthTest(false);
    RenderText(box, startLetter, revealed, elapsedMs);
    const CoreVars& core = CoreHelper::CoreVars();
    if (core.runMode != RunMode::application && core.displayBoundingBoxes) RenderBoundingBox(box);
    if (onCamera && CoreHelper::SysVars_Exists()) SetDepthTest(CoreHelper::SysVars().use_depth_test.getCurVal(true));
}

template <class Draw>
bool CTextboxBuffer::Passes(NTextbox& box, int startLetter, int revealed, int elapsedMs, Draw draw) {
    sTextbox& state = box.GetState();
    const auto relationship = static_cast<int>(state.GetComponent<CRenderable>()._camera_relationship);
    const std::optional<CoreMath::Matrix4> viewProjection = SceneSide::Installed().ViewProjection(relationship);
    // Without a view projection the letters are still laid out, with the identity matrix, so the
    // reveal can advance and end all the same.
    const glm::mat4 base =
        viewProjection ? ToGlm(*viewProjection * state.GetComponent<CTransform>().GetTransformWorld()) : glm::mat4(1.f);
    // The letters fade towards the same whole alpha the end of the reveal is compared with,
    // so a world alpha with a fraction still lets the reveal end.
    const int alpha = static_cast<int>(state.GetComponent<CColour>().GetColourWorld().a);
    // An invisible box answers false, so its reveal does not end while the world alpha is 0.
    if (state.lines.empty() || state.GetComponent<CColour>().GetColourWorld().a == 0.f) return false;
    for (const auto& line : state.lines) {
        for (const auto& face : line) face->Update();
    }
    const int length = static_cast<int>(state.text.size());
    const int strength = state.settings.textFlowStrength;
    const int speed = box.GetTextSpeed();
    // One pass over the letters in reading order; a line stops at its first hidden letter,
    // which then hides every later one too.
    const auto pass = [&](auto add) {
        int letter = 0;
        int last = 0;
        for (const auto& line : state.lines) {
            for (const auto& face : line) {
                // An alpha that truncates to 0 early in the fade counts as hidden too. The letter
                // index is not advanced past a hidden letter, so the next line starts with the
                // same index and stops at once.
                last = CalcAlphaLetter(letter, length, alpha, startLetter, revealed, elapsedMs, strength, speed);
                if (last == 0) break;
                add(*face, last);
                ++letter;
            }
        }
        return last;
    };
    std::vector<GlyphQuad> quads;
    quads.reserve(state.text.size());
    // The callback sees the quads only during its call, as they are cleared right after; a caller
    // that wants to keep them must copy them.
    const auto drawPass = [&](auto add) {
        const int last = pass(add);
        draw(quads);
        quads.clear();
        return last;
    };
    // The outlines of all letters go first, so no outline covers the fill of a neighbouring
    // letter.
    if (state.settings.textShadow == kShadowWithOutline) {
        drawPass([&](NFace& face, int a) { face.AddOutlineQuad(quads, base, a); });
    }
    // Only the fill pass decides the answer. Letters fade in reading order, so when the last one
    // reaches the whole alpha, all before it have.
    return drawPass([&](NFace& face, int a) { face.AddFillQuad(quads, base, a); }) == alpha;
}

void CTextboxBuffer::RenderText(NTextbox& box, int startLetter, int revealed, int elapsedMs) {
    // The name is passed by address and read only if the label is made, so it must stay valid
    // until the clock is destroyed at the end of this method.
    const LogClock clock(&SlowDrawLabel, &box.getName(), kSlowDrawMs);
    const TextMask mask(box.GetState());
    const bool whole = Passes(box, startLetter, revealed, elapsedMs, [&](std::span<const GlyphQuad> quads) {
        CBufferMgr::DrawGlyphs(_glyph_batch, mask, quads);
    });
    // A text drawn whole passes -1 for the revealed letters, so it does not end the display again
    // on every frame.
    if (revealed > 0 && whole) box.FinishTextDisplay();
}

std::vector<GlyphQuad> CTextboxBuffer::DrawnQuads(NTextbox& box, int startLetter, int revealed, int elapsedMs) {
    std::vector<GlyphQuad> drawn;
    Passes(box, startLetter, revealed, elapsedMs,
           [&](std::span<const GlyphQuad> quads) { drawn.insert(drawn.end(), quads.begin(), quads.end()); });
    return drawn;
}

void CTextboxBuffer::RenderBoundingBox(NTextbox& box) {
    if (!CBufferMgr::Exists()) return;
    sTextbox& state = box.GetState();
    const auto relationship = static_cast<int>(state.GetComponent<CRenderable>()._camera_relationship);
    const std::optional<CoreMath::Matrix4> viewProjection = SceneSide::Installed().ViewProjection(relationship);
    if (!viewProjection) return;
    if (!_bounding_box) {
        const bool textObject = box.getNType() == NType::text;
        // A text object is outlined by its measured text, other boxes by their configured size.
        _bounding_box =
            std::make_shared<BoundingBox>(textObject ? BoundingBox{state.text_bounds.width, state.text_bounds.height}
                                                     : BoundingBox{static_cast<float>(state.settings.width),
                                                                   static_cast<float>(state.settings.height)});
    }
    // The rightmost factor acts first: the shift by half a unit is scaled with the box, so at a
    // width of 200 it moves the outline by 100.
    const CoreMath::Matrix4 placement = *viewProjection * state.GetComponent<CTransform>().GetTransformWorld() *
                                        CoreMath::Matrix4::Scaling({_bounding_box->width, _bounding_box->height, 1.f}) *
                                        CoreMath::Matrix4::Translation({0.5f, 0.5f, 0.f});
    if (CGLState::Exists()) CGLState::GetInstance().RenderWireframe(placement, kBoundingBoxColour, false);
}

}  // namespace tdl
