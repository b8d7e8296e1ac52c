#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "81.Components/Buffers/GlyphQuad.h"
#include "81.Components/Buffers/SpritePass.h"
#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CCubeBufferImpl;
class CFaceBufferImpl;
class CGlyphBatchImpl;
class CModelBuffer;
class CModelBufferImpl;
class CSpriteBufferImpl;
class CTilemapBuffer;
class CTilemapBufferImpl;
class NObj;
class NState_Abstract;
class TextureCube;
class VideoBufferImpl;
class sMovie;
struct Glyph;
struct VideoPlanes;

// How the render buffers reach the GPU side the buffer manager owns. The buffer manager
// installs the parts while it exists; left empty, nothing is drawn.
struct BufferHooks {
    // Draws the object's picture through the passes (none: the built-in sprite program),
    // taking the shared quad into `impl` first when it is empty.
    std::function<void(std::shared_ptr<CSpriteBufferImpl>& impl, NObj& obj, std::vector<SpritePass> passes)>
        renderSprite;
    // Draws the skybox cube with the cube map, building `impl` first when it is empty.
    std::function<void(std::shared_ptr<CCubeBufferImpl>& impl, NObj& skybox, TextureCube& cube)> renderCube;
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
    // Draws one layer of the tile map for the layer object, building `impl` first when it
    // is empty.
    std::function<void(std::shared_ptr<CTilemapBufferImpl>& impl, CTilemapBuffer& map, NObj& layer,
                       const tstring& name)>
        renderTilemapLayer;
    // Switches the depth test (a text box on the camera draws over everything).
    std::function<void(bool enabled)> setDepthTest;
    // Outlines the unit square placed by the matrix in the debug view.
    std::function<void(const CoreMath::Matrix4& placement, const CoreMath::Colour& colour)> renderWireframe;
    // The shared buffer of a model file (a normalised path text), loaded at its first
    // request; none, logged, when it cannot be loaded.
    std::function<std::shared_ptr<CModelBuffer>(const tstring& path)> modelBuffer;
    // Draws the model for the owner's state, lit when `lightApply` and the light mode say so.
    std::function<void(CModelBufferImpl& impl, NObj& owner, bool lightApply)> renderModel;

    // The process-wide hooks; core thread only.
    static BufferHooks& Installed();
};

}  // namespace tdl
