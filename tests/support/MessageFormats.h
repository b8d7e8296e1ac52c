#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tdl::test {

// The engine's message texts (its string literals, many of them format strings), ready to be
// asked whether one of them can print a quoted text (support/ReferenceQuotes.h). A format's
// fields ("{}", "{:d}"; "{{" and "}}" are braces) stand for any text without a blank: a
// quote may show the value a message names (a name, a number) where the engine has a field,
// and a hole ("…") where the engine has text. A quote may be a part of the message.
class MessageFormats {
public:
    explicit MessageFormats(const std::vector<std::string>& formats);

    bool CanPrint(std::string_view quote) const;

private:
    // A format with fields, as sets of its positions (a bit each, position `size` its end):
    // where each byte stands, and where the fields stand.
    struct Format {
        std::size_t size = 0;
        std::size_t words = 0;
        std::vector<std::uint64_t> fields;
        std::vector<std::uint64_t> bytes;  // 256 sets, `words` words each
    };

    static Format Read(std::string_view format);
    // Where the piece can end at the earliest when it starts at `from` or later: a position
    // (a field's own while the piece ends inside it); `size` + 1 when it cannot.
    static std::size_t PieceEnd(const Format& format, const std::string& piece, std::size_t from);

    std::vector<std::string> _plain;  // texts without fields: searched as they are
    std::vector<Format> _formats;
};

}  // namespace tdl::test
