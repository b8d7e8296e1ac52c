/*
 * Judges from blend factors and clear alphas alone whether the scene target holds nothing but full
 * alpha, without reading a pixel back. Cleared starts a new judgement, and BlendApplied can only
 * take the answer away, so one unsuitable mode counts until the next opaque clear. Both rest on
 * KeepsOpaque, which first asks whether GL accepts the mode at all.
 */
#include "88.Managers/RenderMgr/GLState/OpaqueScene.h"

#include <algorithm>
#include <array>

namespace tdl {

namespace {

// The GL enumeration values of blending beyond those the object model names.
constexpr std::int32_t kSrcColor = 768;
constexpr std::int32_t kOneMinusSrcColor = 769;
constexpr std::int32_t kDstAlpha = 772;
constexpr std::int32_t kOneMinusDstAlpha = 773;
constexpr std::int32_t kOneMinusDstColor = 775;
constexpr std::int32_t kSrcAlphaSaturate = 776;
constexpr std::int32_t kConstantColor = 0x8001;
constexpr std::int32_t kOneMinusConstantColor = 0x8002;
constexpr std::int32_t kConstantAlpha = 0x8003;
constexpr std::int32_t kOneMinusConstantAlpha = 0x8004;
constexpr std::int32_t kMin = 0x8007;
constexpr std::int32_t kMax = 0x8008;
constexpr std::int32_t kFuncSubtract = 0x800A;
constexpr std::int32_t kFuncReverseSubtract = 0x800B;

// The factors GL takes on both sides; the source side also takes kSrcAlphaSaturate.
constexpr std::array kFactors{GlBlend::ZERO,     GlBlend::ONE,          kSrcColor,
                              kOneMinusSrcColor, GlBlend::SRC_ALPHA,    GlBlend::ONE_MINUS_SRC_ALPHA,
                              kDstAlpha,         kOneMinusDstAlpha,     GlBlend::DST_COLOR,
                              kOneMinusDstColor, kConstantColor,        kOneMinusConstantColor,
                              kConstantAlpha,    kOneMinusConstantAlpha};
constexpr std::array kEquations{GlBlend::FUNC_ADD, kFuncSubtract, kFuncReverseSubtract, kMin, kMax};

template <std::size_t N>
bool OneOf(const std::array<std::int32_t, N>& values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool IsSourceFactor(std::int32_t factor) { return factor == kSrcAlphaSaturate || OneOf(kFactors, factor); }

bool TakenByGl(const BlendMode& mode) {
    return IsSourceFactor(mode.rgbSrcFactor) && IsSourceFactor(mode.alphaSrcFactor) &&
           OneOf(kFactors, mode.rgbDstFactor) && OneOf(kFactors, mode.alphaDstFactor) &&
           OneOf(kEquations, mode.rgbEquation) && OneOf(kEquations, mode.alphaEquation);
}

}  // namespace

bool OpaqueScene::KeepsOpaque(const BlendMode& mode) {
    // Only alpha decides, so the colour equation may be any that GL takes. The alpha equation must
    // add: under kMin a source alpha of 0.3 over 1 would leave 0.3. SRC_ALPHA with
    // ONE_MINUS_SRC_ALPHA fails too, as source alpha 0.5 leaves 0.25 + 0.5 = 0.75.
    if (!TakenByGl(mode) || mode.alphaEquation != GlBlend::FUNC_ADD) return false;
    // Factors are never negative: the destination's whole alpha plus anything is full.
    if (mode.alphaDstFactor == GlBlend::ONE) return true;
    // a + 1 × (1 − a).
    return mode.alphaDstFactor == GlBlend::ONE_MINUS_SRC_ALPHA && mode.alphaSrcFactor == GlBlend::ONE;
}

void OpaqueScene::Cleared(float alpha, const BlendMode* inForce, std::uint64_t translucentClears) {
    // The mode in force counts as well, since draws after the clear may go on under it without a
    // BlendApplied. A null mode gives false.
    _opaque = alpha >= 1.f && inForce && KeepsOpaque(*inForce);
    // IsOpaque compares for equality, so a single translucent clear colour set later ends the
    // opacity without a call here.
    _translucentClears = translucentClears;
}

void OpaqueScene::BlendApplied(const BlendMode& mode) {
    if (!KeepsOpaque(mode)) _opaque = false;
}

}  // namespace tdl
