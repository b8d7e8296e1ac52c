#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tdl {

// Where the {{expression}} groups of a text stand, outside double quotes: the text split
// into the runs kept as they are and the expressions whose values replace their groups.
// The split depends on the text alone, so a text read again and again (a script line) is
// split once and its values are still worked out at each reading.
class BraceGroups {
public:
    enum class Kind : std::uint8_t {
        literal,  // characters kept as they are
        group,    // an expression: its value's text stands there
        nested,   // a group opens inside a group: the text is given back unexpanded
    };
    struct Piece {
        Kind kind;
        std::size_t start;
        std::size_t length;
    };

    BraceGroups() = default;
    explicit BraceGroups(std::wstring_view text) {
        _changes = Scan(text, [this](Kind kind, std::size_t start, std::size_t length) {
            _pieces.push_back({kind, start, length});
        });
    }

    // Whether the text opens a group or drops a brace; without, it is its own expansion.
    bool Changes() const { return _changes; }
    const std::vector<Piece>& Pieces() const { return _pieces; }

    // Hands `visit(kind, start, length)` the pieces of `text` in order, and answers whether
    // the text changes; a text that does not hands over nothing. A "}}" outside a group
    // drops its second brace; an unclosed group is dropped with its text; the first brace
    // of a closing pair is no part of the expression.
    template <class Visit>
    static bool Scan(std::wstring_view text, Visit&& visit);

    // Whether the character at `i` is a double quote that opens or closes a quoted run: one
    // after a backslash is a character of the run.
    static bool QuoteFlips(std::wstring_view text, std::size_t i) {
        return text[i] == L'"' && (i == 0 || text[i - 1] != L'\\');
    }

private:
    std::vector<Piece> _pieces;
    bool _changes = false;
};

template <class Visit>
bool BraceGroups::Scan(std::wstring_view text, Visit&& visit) {
    const std::size_t size = text.size();
    // Plain characters go in runs: `copied` is where the run not yet handed over starts.
    bool changed = false;
    std::size_t copied = 0;
    std::size_t groupStart = 0;
    bool inQuotes = false;
    bool inGroup = false;
    for (std::size_t i = 0; i < size; ++i) {
        const wchar_t c = text[i];
        if (c != L'"' && c != L'{' && c != L'}') continue;
        if (QuoteFlips(text, i)) inQuotes = !inQuotes;
        if (inQuotes) continue;
        if (c == L'{' && i + 1 < size && text[i + 1] == L'{') {
            if (inGroup) {
                visit(Kind::nested, i, std::size_t{0});
                return true;
            }
            visit(Kind::literal, copied, i - copied);
            changed = true;
            inGroup = true;
            ++i;
            groupStart = i + 1;
        } else if (c == L'}' && i > 0 && text[i - 1] == L'}') {
            if (inGroup) {
                std::size_t length = i - groupStart;
                if (length > 0 && text[groupStart + length - 1] == L'}') --length;
                visit(Kind::group, groupStart, length);
                inGroup = false;
            } else {
                visit(Kind::literal, copied, i - copied);
                changed = true;
            }
            copied = i + 1;
        }
    }
    if (changed && !inGroup) visit(Kind::literal, copied, size - copied);
    return changed;
}

}  // namespace tdl
