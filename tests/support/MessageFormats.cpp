/*
 * Tells whether one of the given message texts could have printed a quoted text. The constructor
 * sorts the texts: those without fields stay strings, the others become bit sets of positions. A
 * quote is cut into pieces that must fit one text in order, by plain search or by running the
 * format as a state machine that follows all possible positions at once, 64 to a word.
 */
#include "support/MessageFormats.h"

#include <algorithm>
#include <bit>

#include "support/ReferenceQuotes.h"

namespace tdl::test {

namespace {

constexpr std::size_t kBits = 64;
constexpr std::size_t kByteValues = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Must agree with Read on what a field is: "{{x}}" has none, nor has an opening brace with no
// closing one after it.
bool HasFields(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '{') continue;
        if (i + 1 < format.size() && format[i + 1] == '{') {
            ++i;
        } else if (format.find('}', i) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Whether the pieces stand in the text in this order.
bool PiecesIn(const std::vector<std::string>& pieces, std::string_view text) {
    // Taking the earliest match of each piece is enough, as it leaves the most text for the next.
    // Pieces may not overlap: "ab" and "b" fit "abb" but not "ab".
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        at = text.find(piece, at);
        if (at == std::string_view::npos) return false;
        at += piece.size();
    }
    return true;
}

void Set(std::uint64_t* set, std::size_t position) { set[position / kBits] |= std::uint64_t{1} << (position % kBits); }

// `set` moved one position on.
void ShiftOn(std::vector<std::uint64_t>& set) {
    // The top bit of each word becomes the lowest of the next, so position 63 moves to 64.
    std::uint64_t carry = 0;
    for (std::uint64_t& word : set) {
        const std::uint64_t next = word >> (kBits - 1);
        word = (word << 1) | carry;
        carry = next;
    }
}

bool Empty(const std::vector<std::uint64_t>& set) {
    return std::all_of(set.begin(), set.end(), [](std::uint64_t word) { return word == 0; });
}

}  // namespace

MessageFormats::MessageFormats(const std::vector<std::string>& formats) {
    for (const std::string& format : formats) {
        if (HasFields(format)) {
            _formats.push_back(Read(format));
        } else {
            _plain.push_back(format);
        }
    }
}

// Turns the format into one token per printed byte or field: "a{:d}{{" gives 'a', -1 and '{', so
// its size is 3.
MessageFormats::Format MessageFormats::Read(std::string_view format) {
    std::vector<int> tokens;  // a byte, or -1 for a field
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            tokens.push_back(static_cast<unsigned char>(c));
            ++i;
        } else if (c == '{' && format.find('}', i) != std::string_view::npos) {
            tokens.push_back(-1);
            i = format.find('}', i);
        } else {
            tokens.push_back(static_cast<unsigned char>(c));
        }
    }
    Format read;
    read.size = tokens.size();
    // Room for positions 0 to `size`, the end included: size 62 needs one word, size 63 two.
    read.words = (read.size + 1) / kBits + 1;
    read.fields.assign(read.words, 0);
    read.bytes.assign(kByteValues * read.words, 0);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] < 0) {
            Set(read.fields.data(), i);
        } else {
            Set(&read.bytes[static_cast<std::size_t>(tokens[i]) * read.words], i);
        }
    }
    return read;
}

// Starts from every position at or after `from`, since a quote may begin anywhere in the message.
// For "a{}b" and the piece "a7b" from 0 the result is 1, the field's own position, because the
// field could have printed all three characters.
std::size_t MessageFormats::PieceEnd(const Format& format, const std::string& piece, std::size_t from) {
    const std::size_t none = format.size + 1;
    std::vector<std::uint64_t> reached(format.words, 0);
    for (std::size_t i = from; i <= format.size; ++i) Set(reached.data(), i);
    // A field may also print nothing: standing at it is standing after it too.
    std::vector<std::uint64_t> past(format.words);
    auto passFields = [&](std::vector<std::uint64_t>& set) {
        // Repeats until nothing is added, as fields may stand side by side, as in "{}{}".
        for (;;) {
            for (std::size_t w = 0; w < format.words; ++w) past[w] = set[w] & format.fields[w];
            ShiftOn(past);
            bool grew = false;
            for (std::size_t w = 0; w < format.words; ++w) {
                grew = grew || (past[w] & ~set[w]) != 0;
                set[w] |= past[w];
            }
            if (!grew) return;
        }
    };
    passFields(reached);
    std::vector<std::uint64_t> next(format.words);
    for (const char c : piece) {
        const std::uint64_t* same = &format.bytes[static_cast<unsigned char>(c) * format.words];
        for (std::size_t w = 0; w < format.words; ++w) next[w] = reached[w] & same[w];
        ShiftOn(next);
        // A field takes the character into the value it prints.
        if (!IsBlank(c)) {
            for (std::size_t w = 0; w < format.words; ++w) next[w] |= reached[w] & format.fields[w];
        }
        passFields(next);
        if (Empty(next)) return none;
        reached.swap(next);
    }
    for (std::size_t w = 0; w < format.words; ++w) {
        // The lowest position leaves the next piece the widest choice of starts.
        if (reached[w] != 0) return w * kBits + static_cast<std::size_t>(std::countr_zero(reached[w]));
    }
    return none;
}

bool MessageFormats::CanPrint(std::string_view quote) const {
    const std::vector<std::string> pieces = QuotePieces(quote);
    if (std::any_of(_plain.begin(), _plain.end(), [&](const std::string& text) { return PiecesIn(pieces, text); }))
        return true;
    return std::any_of(_formats.begin(), _formats.end(), [&](const Format& format) {
        std::size_t at = 0;
        for (const std::string& piece : pieces) {
            at = PieceEnd(format, piece, at);
            if (at > format.size) return false;
        }
        return true;
    });
}

}  // namespace tdl::test
