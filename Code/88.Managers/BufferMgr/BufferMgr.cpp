/*
 * Keeps shared drawing pieces so that they are built once and reused: sprite buffers and render
 * targets by size, model buffers by path, and one face buffer and one glyph batch. Getters build a
 * piece on first request and hand out shared ownership. ReleaseUnused drops the pieces that only
 * the manager still holds, and a later getter call builds them again. The static draw calls do
 * nothing while no manager exists.
 */
#include "88.Managers/BufferMgr/BufferMgr.h"

#include <fmt/format.h>

#include "88.Managers/BufferMgr/CFaceBufferImpl.h"
#include "88.Managers/BufferMgr/CGlyphBatchImpl.h"
#include "88.Managers/BufferMgr/CSpriteBufferImpl.h"
#include "88.Managers/BufferMgr/GlyphQuad.h"
#include "88.Managers/BufferMgr/RenderResource.h"
#include "88.Managers/BufferMgr/VideoBufferImpl.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// The piece under (width, height), built first when the slot is empty. The slot stays in
// the map whatever happens.
template <class Piece, class Build>
std::shared_ptr<Piece> Lookup(std::unordered_map<int, std::unordered_map<int, std::shared_ptr<Piece>>>& pieces,
                              int width, int height, Build build) {
    // Indexing creates an empty slot for a new size, and width and height are not interchangeable:
    // 640 by 480 and 480 by 640 are two pieces. A build that returns null leaves the slot empty,
    // so the next request tries again.
    std::shared_ptr<Piece>& slot = pieces[width][height];
    if (!slot) slot = build();
    return slot;
}

template <class Pieces>
void ReleaseHeldByNobody(Pieces& pieces) {
    for (auto& [width, byHeight] : pieces) {
        for (auto& [height, piece] : byHeight) {
            // A count of 1 is the map's own share and 0 an empty slot. Only the piece goes; the
            // map entry stays for Lookup to refill.
            if (piece.use_count() <= 1) piece.reset();
        }
    }
}

}  // namespace

CBufferMgr::CBufferMgr() = default;

CBufferMgr::~CBufferMgr() = default;

void CBufferMgr::DrawGlyph(std::shared_ptr<CFaceBufferImpl>& face, const GlyphMask& mask, const GlyphQuad& quad) {
    if (!Exists()) return;
    // The caller's pointer is filled once and then reused, and its share keeps ReleaseUnused from
    // dropping the face between draws.
    if (!face) face = GetInstance().GetFaceBufferImpl();
    face->Render(mask, *quad.glyph, quad.transformation, quad.paint);
}

void CBufferMgr::DrawGlyphs(std::shared_ptr<CGlyphBatchImpl>& batch, const GlyphMask& mask,
                            std::span<const GlyphQuad> quads) {
    if (!Exists()) return;
    if (!batch) batch = GetInstance().GetGlyphBatchImpl();
    batch->Render(mask, quads);
}

void CBufferMgr::DrawVideo(std::shared_ptr<VideoBufferImpl>& video, const VideoDraw& draw, const VideoPlanes& planes) {
    if (Exists()) VideoBufferImpl::RenderObject(video, draw, planes);
}

std::shared_ptr<CSpriteBufferImpl> CBufferMgr::GetSpriteBufferImpl(int width, int height) {
    return Lookup(_sprite_impls, width, height, [&] {
        return std::make_shared<CSpriteBufferImpl>(static_cast<float>(width), static_cast<float>(height), false, false);
    });
}

// Returns the slot itself, empty for a new path, for the caller to fill. Adding other paths does
// not invalidate the reference, and no entry is erased here.
std::shared_ptr<CModelBuffer>& CBufferMgr::ModelBufferSlot(const tstring& path) { return _model_buffers[path]; }

std::shared_ptr<CFaceBufferImpl> CBufferMgr::GetFaceBufferImpl() {
    if (!_face_impl) _face_impl = std::make_shared<CFaceBufferImpl>();
    return _face_impl;
}

std::shared_ptr<CGlyphBatchImpl> CBufferMgr::GetGlyphBatchImpl() {
    if (!_glyph_batch) _glyph_batch = std::make_shared<CGlyphBatchImpl>(GetFaceBufferImpl());
    return _glyph_batch;
}

std::shared_ptr<CBufferMgr::RenderResource> CBufferMgr::GetRenderResource(int width, int height) {
    return Lookup(_render_resources, width, height, [&]() -> std::shared_ptr<RenderResource> {
        std::string error;
        auto resource = RenderResource::Build(width, height, error);
        if (!resource) {
            LogOrPrint(
                fmt::format("[CBufferMgr::GetRenderResource] cannot make targets of ({},{}): {}", width, height, error),
                LOG_ERROR);
            // Null goes to the caller, who must check for it; each further request for this size
            // builds, and may log, again.
            return nullptr;
        }
        return std::make_shared<RenderResource>(std::move(*resource));
    });
}

void CBufferMgr::ReleaseUnused(bool /*force*/) {
    ReleaseHeldByNobody(_render_resources);
    ReleaseHeldByNobody(_sprite_impls);
    // The batch was constructed with the face piece, so it goes first: a share it held would keep
    // the face's count above 1.
    if (_glyph_batch.use_count() <= 1) _glyph_batch.reset();
    if (_face_impl.use_count() <= 1) _face_impl.reset();
    for (auto& [path, model] : _model_buffers) {
        if (model.use_count() <= 1) model.reset();
    }
}

}  // namespace tdl
