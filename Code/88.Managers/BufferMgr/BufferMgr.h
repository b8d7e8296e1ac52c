#pragma once

#include <memory>
#include <span>
#include <unordered_map>

#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CFaceBufferImpl;
class CGlyphBatchImpl;
class CModelBuffer;
class CSpriteBufferImpl;
class GlyphMask;
class VideoBufferImpl;
struct GlyphQuad;
struct VideoDraw;
struct VideoPlanes;

// Owns the GPU pieces many render buffers share: the sprite quad, the glyph quad and batch, and the
// off-screen target pairs that chained object shaders draw through. It builds a piece at its first request,
// hands out shared pointers, and lets go of what nobody else holds when unused resources are
// released; a key once asked for keeps its place, empty until the piece is built again.
// GL thread only.
class CBufferMgr : public CoreUtility::Singleton<CBufferMgr> {
public:
    struct RenderResource;

    CBufferMgr();
    ~CBufferMgr();

    // The quad of that size (the engine asks only for (1, 1)). Needs a current context.
    std::shared_ptr<CSpriteBufferImpl> GetSpriteBufferImpl(int width, int height);
    // The glyph quad every character is drawn with. Needs a current context.
    std::shared_ptr<CFaceBufferImpl> GetFaceBufferImpl();
    // What draws a pass over a text at once. Needs a current context.
    std::shared_ptr<CGlyphBatchImpl> GetGlyphBatchImpl();
    // The two targets of that pixel size; empty, logged, for a size no texture can have.
    // Needs a current context.
    std::shared_ptr<RenderResource> GetRenderResource(int width, int height);
    // Where the shared buffer of a model file is kept, empty until the model's side loads
    // it there; it is let go of like the other pieces.
    std::shared_ptr<CModelBuffer>& ModelBufferSlot(const tstring& path);
    // Drops every piece held by nobody but the manager; `force` changes nothing here.
    void ReleaseUnused(bool force);

    // The render buffers' draws, each through the piece a buffer keeps (the shared one taken
    // into it when it is empty); without a buffer manager nothing is drawn.
    // One glyph through the single glyph quad, clipped by the mask of the text's state.
    static void DrawGlyph(std::shared_ptr<CFaceBufferImpl>& face, const GlyphMask& mask, const GlyphQuad& quad);
    // The quads of one pass over a text in their order, as DrawGlyph would one by one.
    static void DrawGlyphs(std::shared_ptr<CGlyphBatchImpl>& batch, const GlyphMask& mask,
                           std::span<const GlyphQuad> quads);
    // A movie's picture from its planes with the movie's quad (built into `video` when it is
    // empty).
    static void DrawVideo(std::shared_ptr<VideoBufferImpl>& video, const VideoDraw& draw, const VideoPlanes& planes);

private:
    template <class Piece>
    using BySize = std::unordered_map<int, std::unordered_map<int, std::shared_ptr<Piece>>>;

    // Destroyed in reverse: the render resources go first.
    BySize<CSpriteBufferImpl> _sprite_impls;
    BySize<RenderResource> _render_resources;
    std::unordered_map<tstring, std::shared_ptr<CModelBuffer>> _model_buffers;
    std::shared_ptr<CFaceBufferImpl> _face_impl;
    std::shared_ptr<CGlyphBatchImpl> _glyph_batch;
};

}  // namespace tdl
