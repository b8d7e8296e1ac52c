#include "support/FontFiles.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace tdl::test {

namespace {

const char* FontPath(TestFont font) {
    switch (font) {
        case TestFont::dejaVuSans: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        case TestFont::dejaVuSansMono: return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
        case TestFont::ipaGothic: return "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    }
    return "";
}

std::uint32_t ReadBigEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

void WriteBigEndian16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<char>(value >> 8);
    bytes.at(at + 1) = static_cast<char>(value & 0xff);
}

// The sfnt table directory: the table count at byte 4, then 16-byte records from byte 12
// (tag, checksum, offset, length); a cmap holds its subtable count at byte 2 and 8-byte
// encoding records (platform, encoding, offset) from byte 4.
constexpr std::size_t kTableCountAt = 4;
constexpr std::size_t kTableRecordsAt = 12;
constexpr std::size_t kTableRecordSize = 16;
constexpr std::size_t kTableOffsetAt = 8;
constexpr std::size_t kCmapCountAt = 2;
constexpr std::size_t kCmapRecordsAt = 4;
constexpr std::size_t kCmapRecordSize = 8;
// The head table holds the font's units per em at byte 18.
constexpr std::size_t kUnitsPerEmAt = 18;
constexpr std::uint16_t kMacintoshPlatform = 1;
constexpr std::uint16_t kRomanEncoding = 0;

// The offset of the table with that tag; past the end when the font has none.
std::size_t TableOffset(const std::string& fontBytes, const char* tag) {
    const std::uint32_t tables = ReadBigEndian(fontBytes, kTableCountAt, 2);
    for (std::uint32_t t = 0; t < tables; ++t) {
        const std::size_t record = kTableRecordsAt + t * kTableRecordSize;
        if (fontBytes.compare(record, 4, tag) == 0) return ReadBigEndian(fontBytes, record + kTableOffsetAt, 4);
    }
    return fontBytes.size();
}

}  // namespace

std::string ReadTestFont(TestFont font) {
    std::ifstream in(FontPath(font), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MissingTestFont(TestFont font) {
    if (!ReadTestFont(font).empty()) return {};
    return std::string("test font not installed: ") + FontPath(font) + " (scripts/install-deps.sh installs it)";
}

std::string WithoutUnicodeMap(std::string fontBytes) {
    const std::uint32_t tables = ReadBigEndian(fontBytes, kTableCountAt, 2);
    for (std::uint32_t t = 0; t < tables; ++t) {
        const std::size_t record = kTableRecordsAt + t * kTableRecordSize;
        // Without glyph names FreeType cannot make up a Unicode map of its own.
        if (fontBytes.compare(record, 4, "post") == 0) fontBytes.replace(record, 4, "xost");
        if (fontBytes.compare(record, 4, "cmap") != 0) continue;
        const std::size_t cmap = ReadBigEndian(fontBytes, record + kTableOffsetAt, 4);
        const std::uint32_t maps = ReadBigEndian(fontBytes, cmap + kCmapCountAt, 2);
        for (std::uint32_t m = 0; m < maps; ++m) {
            const std::size_t encoding = cmap + kCmapRecordsAt + m * kCmapRecordSize;
            WriteBigEndian16(fontBytes, encoding, kMacintoshPlatform);
            WriteBigEndian16(fontBytes, encoding + 2, kRomanEncoding);
        }
    }
    return fontBytes;
}

std::string WithUnitsPerEm(std::string fontBytes, std::uint16_t unitsPerEm) {
    WriteBigEndian16(fontBytes, TableOffset(fontBytes, "head") + kUnitsPerEmAt, unitsPerEm);
    return fontBytes;
}

}  // namespace tdl::test
