/*
 * Counts line feeds and UTF-8 lead bytes before an offset to find its line and column, and words
 * that place for a message.
 */
#include "89.Misc/HelperTextPlace.h"

#include <algorithm>

#include "90.Utility/Foundation/WideFormat.h"

namespace tdl::NHelper {

namespace {

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

}  // namespace

TextPlace placeOfByte(std::string_view bytes, std::size_t offset) {
    TextPlace place;
    for (const char c : bytes.substr(0, std::min(offset, bytes.size()))) {
        if (c == '\n') {
            ++place.line;
            place.column = 1;
        } else if (!IsUtf8Continuation(c)) {
            ++place.column;
        }
    }
    return place;
}

tstring placeText(std::string_view bytes, std::size_t offset) {
    const TextPlace place = placeOfByte(bytes, offset);
    return fmt::format(L"(at line {}, column {}, byte {})", place.line, place.column, offset);
}

}  // namespace tdl::NHelper
