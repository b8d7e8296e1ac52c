// libFuzzer target for the font loader: any bytes taken for a TrueType or OpenType file are
// refused or opened, and an opened font renders glyphs (plain, bold, outlined, at small and
// large sizes), kerning and metrics without a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"

namespace {

// Letters, a descender, kana, vertical forms (drawn from 、 and 「 where the font lacks them),
// a character most fonts lack and the null character.
constexpr std::uint32_t kCodePoints[] = {U'A', U'g', U'V', 0x3042, 0xFE11, 0xFE41, 0x10FFFF, 0};
constexpr std::uint32_t kSizes[] = {tdl::Font::kMinCharacterSize, 24, 200};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool logReady = (tdl::CLogMgr::Create(), true);  // inactive: entries are dropped
    static_cast<void>(logReady);
    tdl::Font font;
    auto stream = tdl::NStream::Create(tdl::NFilepath(L"/fonts/fuzz.ttf"),
                                       std::string(reinterpret_cast<const char*>(data), size));
    if (!font.loadFromStream(stream)) return 0;
    font.getFontSupportsVertical();
    for (const std::uint32_t characterSize : kSizes) {
        font.getLineHeight(characterSize);
        font.getUnderlineOffset(characterSize);
        font.getUnderlineHeight(characterSize);
        for (const std::uint32_t codePoint : kCodePoints) {
            font.getGlyph(codePoint, characterSize, false, 0.0f);
            font.getGlyph(codePoint, characterSize, true, 1.5f);
            font.getKerningOffset(U'A', codePoint, characterSize);
        }
    }
    return 0;
}
