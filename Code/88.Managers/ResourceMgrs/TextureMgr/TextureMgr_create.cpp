/*
 * Builds custom textures from the word list a script gave and pools them under a path. A list that
 * starts with the rectangle command becomes a plain coloured image filled in memory; other lists
 * name a base image and overlays, which Texture::overlayTexture fetches by name and draws
 * together. Both builders give an empty pointer on failure, and the pool entry is written only
 * after a builder succeeds. The pool lock is held for the in-use test and again for the insertion,
 * but not while building, since the image form calls GetResource on this same manager.
 */
#include <algorithm>

#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Gl/TextureParameters.h"

namespace tdl {

namespace {

const tstring kImagesFolder = L"Images/";

// Rectangle form: command word, name, width, height, colour.
constexpr int kRectNameIndex = 1;
constexpr int kRectWidthIndex = 2;
constexpr int kRectHeightIndex = 3;
constexpr int kRectColourIndex = 4;
// Image form: base image, then (image, x, y) triples.
constexpr std::size_t kOverlayStride = 3;

// Without a script side there is no command table (so no rectangle form) and no variable
// to expand.
bool IsRectangleCommand(const tstring& token) {
    ScriptSide* side = ScriptSide::InstalledOrNull();
    return side && side->IsCommandWord(L"textureCreateRect", token);
}

tstring Expanded(const tstring& text) {
    ScriptSide* side = ScriptSide::InstalledOrNull();
    return side ? side->EvalText(text) : text;
}

// A rectangle the recipe cannot make, said with the script line that asked for it.
void RefuseRect(const tstring& name, const tstring& problem) {
    LogOrPrint(
        fmt::format(L"cannot create custom texture: '{}'. {}{}", name, problem, ScriptSide::InstalledLinePlace()),
        LOG_ERROR);
}

// The recipe's words from `from` up to `to` (those it has), as the line wrote them.
tstring WordsBetween(const std::vector<tstring>& tokens, std::size_t from, std::size_t to) {
    tstring words;
    for (std::size_t i = from; i < std::min(to, tokens.size()); ++i) words += (words.empty() ? L"" : L" ") + tokens[i];
    return words;
}

}  // namespace

// The returned pointer is a second owner beside the pool, so a repeat call for the same path is
// refused until the caller and other holders let go.
std::shared_ptr<Texture> CTextureMgr::CreateTdlCustomTexture(const NFilepath& path, const std::vector<tstring>& tokens,
                                                             StreamLifetime lifetime) {
    {
        std::lock_guard lock(_pool_mutex);
        if (auto found = _pool.find(path.GetText()); found != _pool.end()) {
            // The pool's own pointer counts as one. A count of 1 means nobody else holds the
            // texture and it may be replaced; 3 means two holders outside the pool.
            const long usages = found->second.resource.use_count();
            if (usages != 1) {
                LogOrPrint(
                    fmt::format(L"cannot create custom texture: '{}'. previous creation still in use. usages: {}",
                                path.GetText(), usages),
                    LOG_ERROR);
                return {};
            }
        }
    }
    // The form is chosen from the first word, and both builders read it too, so an empty list must
    // stop here.
    if (tokens.empty()) return {};
    auto texture = IsRectangleCommand(tokens.front()) ? CreateTdlCustomTexture_rect(tokens)
                                                      : CreateTdlCustomTexture_images(tokens);
    if (!texture) return {};
    std::lock_guard lock(_pool_mutex);
    // Replaces the idle entry found above or adds a new one, with the lifetime of this request.
    _pool[path.GetText()] = ResourceEntry<Texture>{texture, lifetime};
    return texture;
}

// For "textureCreateRect box 64 32 #ff8000" the name is word 1, the size words 2 and 3, and the
// colour starts at word 4. The result is 64 x 32 pixels of four bytes, all alike.
std::shared_ptr<Texture> CTextureMgr::CreateTdlCustomTexture_rect(const std::vector<tstring>& tokens) {
    // A line without a name is reported under its command word, so the error still has something
    // to quote.
    const tstring& name = tokens.size() > kRectNameIndex ? tokens[kRectNameIndex] : tokens.front();
    if (!NHelper::checkTokensAreNumbers(tokens, {kRectWidthIndex, kRectHeightIndex})) {
        RefuseRect(name, fmt::format(L"'{}' is no size: width and height are numbers of pixels",
                                     WordsBetween(tokens, kRectWidthIndex, kRectColourIndex)));
        return {};
    }
    // The colour is the last part of the line because its length varies: one word in the # forms,
    // three or four as numbers.
    const NHelper::TokenColour colour = NHelper::getColourFromTokens(tokens, kRectColourIndex);
    if (colour.failed) {
        RefuseRect(name, fmt::format(L"'{}' is no colour: write #rrggbb, #rrggbbaa or r g b [a] (numbers 0 to 255)",
                                     WordsBetween(tokens, kRectColourIndex, tokens.size())));
        return {};
    }
    // A word that passed the number test but gives no integer counts as 0, and the size test below
    // then judges that 0.
    const int width = NHelper::parseInt(tokens[kRectWidthIndex]).value_or(0);
    const int height = NHelper::parseInt(tokens[kRectHeightIndex]).value_or(0);
    // Nothing is allocated for a size GL could not hold.
    std::string problem = platform::gl::TextureSizeProblem(width, height);
    auto image = problem.empty() ? platform::Image::Zeroed(platform::PixelFormat::RGBA8, width, height) : std::nullopt;
    // Two failures meet here: a size GL refuses already has its text in `problem`, while an image
    // that could not be allocated leaves it empty and gets its own.
    if (!image) {
        if (problem.empty()) problem = fmt::format("texture size {}x{} is too large an image", width, height);
        RefuseRect(name, tstring(problem.begin(), problem.end()));
        return {};
    }
    // The bytes stand in the order of PixelFormat::RGBA8; the fill loop steps by the size of this
    // array, so the two must keep matching.
    const std::uint8_t channels[] = {
        static_cast<std::uint8_t>(NHelper::floatToInt32(colour.colour.r)),
        static_cast<std::uint8_t>(NHelper::floatToInt32(colour.colour.g)),
        static_cast<std::uint8_t>(NHelper::floatToInt32(colour.colour.b)),
        static_cast<std::uint8_t>(NHelper::floatToInt32(colour.colour.a)),
    };
    for (int y = 0; y < height; ++y) {
        // The start of each row is asked from the image, so the loop assumes nothing about the
        // spacing between rows.
        std::uint8_t* pixel = image->Row(y);
        for (int x = 0; x < width; ++x, pixel += std::size(channels))
            std::copy(std::begin(channels), std::end(channels), pixel);
    }
    auto texture = std::make_shared<Texture>();
    const bool loaded = texture->loadFromData(std::move(*image));
    TDL_CHECK(loaded);
    return loaded ? texture : nullptr;
}

std::shared_ptr<Texture> CTextureMgr::CreateTdlCustomTexture_images(const std::vector<tstring>& tokens) {
    // Only tests that the base image can be had, before the offsets are read; overlayTexture
    // fetches it again by name.
    if (!GetResource(NFilepath::CreateFromScriptPath(kImagesFolder, tokens.front()), StreamLifetime::temporary)) {
        return {};
    }
    // The base goes first at offset 0, 0: overlayTexture draws in list order and can take the
    // canvas size from the first entry.
    std::vector<Texture::OverlayEntry> entries{{Expanded(tokens.front()), {0, 0}}};
    // `t` stands on an image name, with its offset in the two words after it. The list "bg a 10 20
    // b 5 6" is read at t = 1 and t = 4, giving bg at (0, 0), a at (10, 20) and b at (5, 6).
    for (std::size_t t = 1; t < tokens.size(); t += kOverlayStride) {
        const int x = static_cast<int>(t + 1), y = static_cast<int>(t + 2);
        if (!NHelper::checkTokensAreNumbers(tokens, {x, y})) {
            LogOrPrint(fmt::format(L"[CreateTdlCustomTexture] no valid offset for indices: {} {}", x, y), LOG_ERROR);
            // One bad offset drops the whole texture, not just that overlay.
            return {};
        }
        entries.push_back(
            {Expanded(tokens[t]),
             {NHelper::parseInt(tokens[t + 1]).value_or(0), NHelper::parseInt(tokens[t + 2]).value_or(0)}});
    }
    auto texture = std::make_shared<Texture>();
    return texture->overlayTexture(entries) ? texture : nullptr;
}

}  // namespace tdl
