#pragma once

#include <string>
#include <string_view>

namespace tdl::BuiltInGlsl {

// What every quad's vertex stage begins with: the dual-version mark, `position` at
// location 0, `textureCoordinates` at location 1 and the uniforms
// `transformationProjectionMatrix` and `colour`.
extern const std::string_view kQuadVertexInputs;

// The vertex stage of every textured quad: hands the fragment stage `v_texCoords`
// (u, v, 0, 1) and `v_colour`.
extern const std::string kSpriteVertex;

// Where a fragment lands on a mask object's image. Declares the mask uniforms and
// `mask_alpha_at(local, outside)`: the mask image's alpha there times `mask_alpha`, with
// `outside` set when the point misses the image. The sampler is named by MASK_SAMPLER.
extern const std::string_view kMaskLookup;

// The mask stage of the programs that carry one built in: `texture_use_alpha_mask` (0 none,
// 1 multiply, other inverse) and `apply_object_mask(colour, local)`. Needs kMaskLookup.
extern const std::string_view kObjectMask;

// `cross_fade(first, next, t, equal_alpha_band, composed_alpha)`: `next` composited over
// `first`, their alphas scaled by t and 1 − t; frames of nearly equal alpha keep `next`'s
// alpha; transparent black where nothing covers the pixel. `cross_faded_alpha(first_alpha,
// next_alpha, t)` is the composed alpha alone.
extern const std::string_view kCrossFade;

// `glyph_colour(coverage, v, colour0, colour0_stop, colour1)`: a glyph's colour at the
// texture row v (0 at its top, 1 at its bottom), shading from colour0 to colour1 below the
// stop, its alpha times the coverage.
extern const std::string_view kGlyphColour;

// A fragment text: the dual-version mark, the default precision, then the parts in order.
std::string Fragment(std::initializer_list<std::string_view> parts);

}  // namespace tdl::BuiltInGlsl
