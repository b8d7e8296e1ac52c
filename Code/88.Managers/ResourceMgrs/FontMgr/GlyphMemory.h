#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>

namespace tdl {

// What the glyph pictures of every font hold together, in texels (one byte each), against one
// budget. Each font's atlas keeps within a budget of its own, yet a game that draws with many
// fonts at large sizes would fill the memory with their pages: the pages of all atlases are
// counted here as they open and given back as their atlas goes. Fonts share the process's
// (Shared), which holds as long as any atlas counts on it.
class GlyphMemory {
public:
    // A few hundred megabytes: four fonts that fill their own budgets.
    static constexpr std::size_t kDefaultBudgetTexels = std::size_t{512} << 20;

    explicit GlyphMemory(std::size_t budgetTexels = kDefaultBudgetTexels) : _budgetTexels(budgetTexels) {}
    GlyphMemory(const GlyphMemory&) = delete;
    GlyphMemory& operator=(const GlyphMemory&) = delete;

    // The one every font counts on unless it was given its own.
    static const std::shared_ptr<GlyphMemory>& Shared();

    // Whether a page of that many texels still fits.
    bool Admits(std::size_t texels) const { return texels <= _budgetTexels - std::min(_budgetTexels, HeldTexels()); }
    // Counts a page in; false, counting nothing, when it does not fit.
    bool Take(std::size_t texels);
    // Counts a page out again, and lets the next refusal be told.
    void GiveBack(std::size_t texels);
    // True for the first refusal since the memory was last full: the one to tell.
    bool FirstRefusal() { return !_refusalTold.exchange(true); }

    std::size_t HeldTexels() const { return _heldTexels.load(); }
    std::size_t BudgetTexels() const { return _budgetTexels; }
    // For a test that fills it quickly; the pages held already stay.
    void SetBudgetTexels(std::size_t texels) { _budgetTexels = texels; }

private:
    // Fonts are drawn on the core thread, but a font may be loaded, and so let go, on the
    // loader's worker.
    std::atomic<std::size_t> _heldTexels{0};
    std::atomic<bool> _refusalTold{false};
    std::size_t _budgetTexels;
};

}  // namespace tdl
