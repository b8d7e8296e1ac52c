#include "88.Managers/ResourceMgrs/FontMgr/GlyphMemory.h"

#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// Held by the process state, so that a test can start over with a fresh one.
struct SharedGlyphMemory {
    std::shared_ptr<GlyphMemory> memory = std::make_shared<GlyphMemory>();
};

}  // namespace

const std::shared_ptr<GlyphMemory>& GlyphMemory::Shared() {
    return platform::ProcessState::Get<SharedGlyphMemory>().memory;
}

bool GlyphMemory::Take(std::size_t texels) {
    std::size_t held = _heldTexels.load();
    do {
        if (held > _budgetTexels || texels > _budgetTexels - held) return false;
    } while (!_heldTexels.compare_exchange_weak(held, held + texels));
    return true;
}

void GlyphMemory::GiveBack(std::size_t texels) {
    _heldTexels -= texels;
    _refusalTold = false;
}

}  // namespace tdl
