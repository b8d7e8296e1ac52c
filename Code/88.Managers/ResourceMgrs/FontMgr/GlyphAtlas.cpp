#include "88.Managers/ResourceMgrs/FontMgr/GlyphAtlas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

using CoreMath::Vector2;

// Transparent texels right of and below every picture.
constexpr int kGap = 1;
// A picture takes a shelf at most a quarter taller than itself before it opens a new one.
constexpr int kShelfSlackDivisor = 4;

struct Shelf {
    int top = 0;
    int height = 0;
    int used = 0;
};

struct WaitingPicture {
    Vector2<int> at;
    platform::Image picture;
};

// Writes the picture's rows into the page's image at its place.
void CopyInto(platform::Image& page, const WaitingPicture& waiting) {
    const platform::Image& picture = waiting.picture;
    const auto rowBytes = static_cast<std::size_t>(picture.Width() * picture.PixelSize());
    const auto offset = static_cast<std::size_t>(waiting.at.x * page.PixelSize());
    for (int row = 0; row < picture.Height(); ++row) {
        std::memcpy(page.Row(waiting.at.y + row) + offset, picture.Row(row), rowBytes);
    }
}

}  // namespace

struct GlyphAtlas::Page {
    Vector2<int> size;
    std::vector<Shelf> shelves;
    int shelvesBottom = 0;
    std::vector<WaitingPicture> waiting;
    std::unique_ptr<platform::gl::Texture2D> texture;
    bool smooth = false;

    // The least tall shelf with room for a cell of that size, if any.
    std::optional<std::size_t> FittingShelf(Vector2<int> cell) const {
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < shelves.size(); ++i) {
            const Shelf& shelf = shelves[i];
            const bool fits = shelf.height >= cell.y && size.x - shelf.used >= cell.x;
            if (fits && (!best || shelf.height < shelves[*best].height)) best = i;
        }
        return best;
    }
    bool CanOpenShelf(Vector2<int> cell) const { return size.x >= cell.x && size.y - shelvesBottom >= cell.y; }
    bool HasRoom(Vector2<int> cell) const { return FittingShelf(cell) || CanOpenShelf(cell); }

    // The top-left texel of room for a cell of that size; none when the page is full.
    std::optional<Vector2<int>> Reserve(Vector2<int> cell) {
        const std::optional<std::size_t> fitting = FittingShelf(cell);
        Shelf* best = fitting ? &shelves[*fitting] : nullptr;
        const bool snug = best && best->height - cell.y <= cell.y / kShelfSlackDivisor;
        if (!snug && CanOpenShelf(cell)) {
            shelves.push_back({shelvesBottom, cell.y, 0});
            shelvesBottom += cell.y;
            best = &shelves.back();
        }
        if (!best) return std::nullopt;
        const Vector2<int> at{best->used, best->top};
        best->used += cell.x;
        return at;
    }
};

namespace {

Vector2<int> CellOf(int width, int height) { return {width + kGap, height + kGap}; }

// The size of the page opened for a cell that no page has room for.
Vector2<int> NewPageSize(Vector2<int> cell) {
    return {std::max(GlyphAtlas::kPageSize, cell.x), std::max(GlyphAtlas::kPageSize, cell.y)};
}

std::size_t TexelsOf(Vector2<int> size) { return static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y); }

}  // namespace

GlyphAtlas::GlyphAtlas(std::size_t budgetTexels, std::shared_ptr<GlyphMemory> total)
    : _budgetTexels(budgetTexels), _total(std::move(total)) {}

GlyphAtlas::~GlyphAtlas() { _total->GiveBack(_heldTexels); }

std::optional<std::size_t> GlyphAtlas::NewPageTexels(int width, int height) const {
    const Vector2<int> cell = CellOf(width, height);
    for (const auto& page : _pages) {
        if (page->HasRoom(cell)) return std::nullopt;
    }
    return TexelsOf(NewPageSize(cell));
}

bool GlyphAtlas::Admits(int width, int height) const {
    const std::optional<std::size_t> texels = NewPageTexels(width, height);
    return !texels || (*texels <= _budgetTexels - _heldTexels && _total->Admits(*texels));
}

bool GlyphAtlas::FontBudgetAdmits(int width, int height) const {
    const std::optional<std::size_t> texels = NewPageTexels(width, height);
    return !texels || *texels <= _budgetTexels - _heldTexels;
}

std::optional<GlyphAtlas::Place> GlyphAtlas::Add(platform::Image picture) {
    if (!Admits(picture.Width(), picture.Height())) return std::nullopt;
    const Vector2<int> cell = CellOf(picture.Width(), picture.Height());
    std::optional<Vector2<int>> at;
    std::size_t page = 0;
    for (; page < _pages.size() && !at; ++page) at = _pages[page]->Reserve(cell);
    if (at) {
        --page;
    } else {
        auto added = std::make_unique<Page>();
        added->size = NewPageSize(cell);
        // Another font may have taken the room since it was asked for.
        if (!_total->Take(TexelsOf(added->size))) return std::nullopt;
        _heldTexels += TexelsOf(added->size);
        at = added->Reserve(cell);
        _pages.push_back(std::move(added));
    }
    const Place place{page, {at->x, at->y, picture.Width(), picture.Height()}};
    _pages[page]->waiting.push_back({*at, std::move(picture)});
    return place;
}

const platform::Image* GlyphAtlas::Waiting(const Place& place) const {
    for (const WaitingPicture& waiting : _pages.at(place.page)->waiting) {
        if (waiting.at == Vector2<int>(place.texels.left, place.texels.top)) return &waiting.picture;
    }
    return nullptr;
}

CoreMath::Vector2<int> GlyphAtlas::PageSize(std::size_t page) const { return _pages.at(page)->size; }

const platform::gl::Texture2D* GlyphAtlas::PageTexture(std::size_t index) {
    Page& page = *_pages.at(index);
    const bool smooth = Texture::DefaultQualityIsSmooth();
    if (!page.texture) {
        std::string error;
        auto made = platform::gl::Texture2D::Allocate(platform::PixelFormat::R8, page.size.x, page.size.y, error);
        if (!made) {
            LogOrPrint(fmt::format("cannot build the texture of '': {}", error), LOG_ERROR);
            return nullptr;
        }
        page.texture = std::make_unique<platform::gl::Texture2D>(std::move(*made));
        // The gaps between pictures, and the room not yet taken, read transparent. The
        // pictures waiting so far go up with the page in one upload: a driver spends more on
        // each upload than on the texels it copies, and a new text brings hundreds at once.
        if (auto whole = platform::Image::Zeroed(platform::PixelFormat::R8, page.size.x, page.size.y, 1)) {
            for (const WaitingPicture& waiting : page.waiting) CopyInto(*whole, waiting);
            page.texture->Upload(*whole);
            page.waiting = {};
        }
        page.smooth = !smooth;
    }
    if (page.smooth != smooth) {
        page.texture->SetFilters(platform::gl::MagnificationFor(smooth), platform::gl::MinificationFor(smooth));
        page.smooth = smooth;
    }
    if (!page.waiting.empty()) {
        for (const WaitingPicture& waiting : page.waiting)
            page.texture->UploadAt(waiting.at.x, waiting.at.y, waiting.picture);
        page.waiting = {};
    }
    return page.texture.get();
}

}  // namespace tdl
