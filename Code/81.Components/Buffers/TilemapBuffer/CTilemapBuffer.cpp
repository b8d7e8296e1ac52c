#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"

#include <cmath>
#include <limits>

#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CTilemapBufferImpl.h"
#include "88.Managers/TimeMgr/TimeMgr.h"

namespace tdl {

namespace {
constexpr std::size_t kInitialBuckets = 8;
}

CTilemapBuffer::CTilemapBuffer() : _layer_info(kInitialBuckets) { _layer_info.max_load_factor(1.f); }

CTilemapBuffer::~CTilemapBuffer() = default;

void CTilemapBuffer::Clone(std::unique_ptr<CComponent>& out) const { out = std::make_unique<CTilemapBuffer>(*this); }

void CTilemapBuffer::Update() {
    const auto ms = static_cast<float>(CTimeMgr::CurrentUpdateDeltaMs());
    for (TilesetInfo& tileset : _tileset_infos) {
        for (auto& [local, animation] : tileset.animations) {
            animation.time_ms = std::fmod(animation.time_ms + ms, animation.total_ms);
        }
    }
}

std::int64_t CTilemapBuffer::ShownTile(const TilesetInfo& tileset, std::int64_t local) {
    if (local < std::numeric_limits<std::int32_t>::min() || local > std::numeric_limits<std::int32_t>::max()) {
        return local;
    }
    const auto found = tileset.animations.find(static_cast<std::int32_t>(local));
    if (found == tileset.animations.end()) return local;
    const TileAnimation& animation = found->second;
    float elapsed = 0.f;
    for (const TileAnimationFrame& frame : animation.frames) {
        elapsed += frame.duration_ms;
        // A cycle of 0 ms leaves the clock not a number: no frame matches then.
        if (elapsed >= animation.time_ms) return frame.tileid;
    }
    return local;
}

void CTilemapBuffer::RenderLayer(NObj& layer, const tstring& name) {
    if (CBufferMgr::Exists()) CTilemapBufferImpl::RenderObject(_impl, *this, layer, name);
}

}  // namespace tdl
