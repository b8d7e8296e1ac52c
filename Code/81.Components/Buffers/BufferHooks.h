#pragma once

#include <functional>
#include <memory>
#include <span>

#include <glm/mat4x4.hpp>

#include "81.Components/Buffers/GlyphQuad.h"
#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Matrix4.h"

namespace tdl {

class CFaceBufferImpl;
class CGlyphBatchImpl;
class NState_Abstract;
class VideoBufferImpl;
class sMovie;
struct Glyph;
struct VideoPlanes;

// How the render buffers reach the GPU side the buffer manager owns. The buffer manager
// installs the parts while it exists; left empty, nothing is drawn.
struct BufferHooks {
    // Draws the glyph's texture with the shared glyph quad (taken into `impl` when it is
    // empty) under `transformation`, clipped by the parent state's mask.
    std::function<void(std::shared_ptr<CFaceBufferImpl>& impl, NState_Abstract& parentState, const Glyph& glyph,
                       const glm::mat4& transformation, const GlyphPaint& paint)>
        renderGlyph;
    // Draws the quads of one pass over a text in their order, as renderGlyph would one by
    // one, through the shared glyph batch (taken into `impl` when it is empty).
    std::function<void(std::shared_ptr<CGlyphBatchImpl>& impl, NState_Abstract& parentState,
                       std::span<const GlyphQuad> quads)>
        renderGlyphs;
    // Draws the movie's picture from its planes with the movie's quad (built into `impl`
    // when it is empty).
    std::function<void(std::shared_ptr<VideoBufferImpl>& impl, sMovie& movie, const VideoPlanes& planes)> renderVideo;
    // Switches the depth test (a text box on the camera draws over everything).
    std::function<void(bool enabled)> setDepthTest;
    // Outlines the unit square placed by the matrix in the debug view.
    std::function<void(const CoreMath::Matrix4& placement, const CoreMath::Colour& colour)> renderWireframe;

    // The process-wide hooks; core thread only.
    static BufferHooks& Installed();
};

}  // namespace tdl
