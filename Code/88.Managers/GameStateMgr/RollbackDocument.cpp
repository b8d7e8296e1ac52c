#include "88.Managers/GameStateMgr/RollbackDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tdl {

namespace {

// Pieces end where a rolling hash of the last bytes (each step shifts one bit out, so it
// forgets a byte after 64) hits a mark: an edit moves the ends near it only, and the text
// after it is cut as before. About one end per kilobyte past the shortest piece.
constexpr std::size_t kShortestPiece = 256;
constexpr std::size_t kLongestPiece = 16 * 1024;
constexpr std::uint64_t kEndMask = (std::uint64_t{1} << 10) - 1;

constexpr std::array<std::uint64_t, 256> MakeGear() {
    std::array<std::uint64_t, 256> gear{};
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (std::uint64_t& value : gear) {
        state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        value = z ^ (z >> 31);
    }
    return gear;
}

constexpr std::array<std::uint64_t, 256> kGear = MakeGear();

std::size_t PieceLength(std::string_view text) {
    if (text.size() <= kShortestPiece) return text.size();
    const std::size_t limit = std::min(text.size(), kLongestPiece);
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < limit; ++i) {
        hash = (hash << 1) + kGear[static_cast<unsigned char>(text[i])];
        if (i >= kShortestPiece && (hash & kEndMask) == 0) return i + 1;
    }
    return limit;
}

class TextWriter final : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// Whitespace-only text, tabs and line ends in values come back as they were written.
constexpr unsigned kReadBack = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata;
constexpr unsigned kWrite = pugi::format_raw | pugi::format_no_declaration;

}  // namespace

std::shared_ptr<const RollbackDocument> RollbackDocument::Pack(const pugi::xml_document& doc,
                                                               const RollbackDocument* previous, HeldTexts held) {
    TextWriter writer;
    doc.save(writer, "", kWrite, pugi::encoding_utf8);
    std::unordered_map<std::string_view, const Piece*> known;
    if (previous) {
        known.reserve(previous->_pieces.size());
        for (const Piece& piece : previous->_pieces) known.emplace(*piece, &piece);
    }
    auto packed = std::make_shared<RollbackDocument>();
    packed->_held = std::move(held);
    std::string_view rest = writer.text;
    while (!rest.empty()) {
        const std::string_view piece = rest.substr(0, PieceLength(rest));
        rest.remove_prefix(piece.size());
        const auto found = known.find(piece);
        packed->_pieces.push_back(found != known.end() ? *found->second : std::make_shared<const std::string>(piece));
    }
    return packed;
}

bool RollbackDocument::Unpack(pugi::xml_document& doc) const {
    doc.reset();
    // An empty text is the empty document, which the parser would call no document at all.
    if (_pieces.empty()) return true;
    std::string text;
    text.reserve(TextSize());
    for (const Piece& piece : _pieces) text += *piece;
    if (doc.load_buffer(text.data(), text.size(), kReadBack, pugi::encoding_utf8).status == pugi::status_ok) {
        return true;
    }
    doc.reset();
    return false;
}

std::size_t RollbackDocument::TextSize() const {
    std::size_t size = 0;
    for (const Piece& piece : _pieces) size += piece->size();
    return size;
}

}  // namespace tdl
