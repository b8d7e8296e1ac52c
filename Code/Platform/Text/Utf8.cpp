#include "Platform/Text/Utf8.h"

#include <cstdint>
#include <cstring>

namespace tdl::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool IsEncodable(char32_t c) { return c <= 0x10FFFF && !IsSurrogate(c); }

std::uint64_t LoadWord(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Writes the one to four bytes of `c` at `out` and gives the end.
char* PutUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The text as UTF-8 at `cursor`, with `map` choosing each character's code point; gives
// the end.
template <class Map>
char* EncodeMappedTo(std::wstring_view text, char* cursor, Map map) {
    for (const wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (c < 0x80) {
            *cursor++ = static_cast<char>(c);
        } else {
            cursor = PutUtf8(cursor, map(c));
        }
    }
    return cursor;
}

// Written into room for the longest encoding and cut to size, so that whole files are
// encoded in one pass.
template <class Map>
std::string EncodeMapped(std::wstring_view text, Map map) {
    std::string out(text.size() * 4, '\0');
    out.resize(static_cast<std::size_t>(EncodeMappedTo(text, out.data(), map) - out.data()));
    return out;
}

char32_t Lossy(char32_t c) { return IsEncodable(c) ? c : kReplacement; }

bool Fail(Utf8Error* error, std::size_t offset, const char* reason) {
    if (error) *error = Utf8Error{offset, reason};
    return false;
}

// Decodes `bytes`, handing each character to `put`; false at the first fault. One loop for
// the decodes that fill a text and the check that keeps none.
template <class Put>
bool DecodeEach(std::string_view bytes, Utf8Error* error, Put put) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII, the bulk of script text, eight bytes at a time.
        while (i + 8 <= bytes.size() && (LoadWord(bytes.data() + i) & 0x8080808080808080u) == 0) {
            for (int k = 0; k < 8; ++k) put(static_cast<wchar_t>(bytes[i + k]));
            i += 8;
        }
        if (i == bytes.size()) break;
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            put(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // A well-formed three-byte sequence (the CJK scripts) without the general loop; any
        // other sequence, a faulty one included, takes the checks below.
        if ((lead & 0xF0) == 0xE0 && i + 3 <= bytes.size()) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            const auto third = static_cast<unsigned char>(bytes[i + 2]);
            const char32_t c = ((lead & 0x0Fu) << 12) | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
            if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80 && c >= 0x800 && !IsSurrogate(c)) {
                put(static_cast<wchar_t>(c));
                i += 3;
                continue;
            }
        }
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, minimum = 0x10000;
        } else {
            return Fail(error, i, "invalid lead byte");
        }
        if (i + length > bytes.size()) return Fail(error, i, "sequence cut short by the end of the input");
        for (int k = 1; k < length; ++k) {
            const auto cont = static_cast<unsigned char>(bytes[i + k]);
            if ((cont & 0xC0) != 0x80) return Fail(error, i, "sequence cut short by a byte that does not continue it");
            value = (value << 6) | (cont & 0x3F);
        }
        if (value < minimum) return Fail(error, i, "overlong sequence");
        if (!IsEncodable(value)) return Fail(error, i, "code point is a surrogate or above U+10FFFF");
        put(static_cast<wchar_t>(value));
        i += length;
    }
    return true;
}

}  // namespace

std::optional<std::wstring> DecodeUtf8(std::string_view bytes, Utf8Error* error) {
    std::wstring out;
    if (!DecodeUtf8Append(bytes, out, error)) return std::nullopt;
    return out;
}

bool DecodeUtf8Append(std::string_view bytes, std::wstring& out, Utf8Error* error) {
    // Never more characters than bytes: filled in place, then cut to what was decoded.
    const std::size_t kept = out.size();
    out.resize(kept + bytes.size());
    wchar_t* cursor = out.data() + kept;
    if (!DecodeEach(bytes, error, [&cursor](wchar_t c) { *cursor++ = c; })) {
        out.resize(kept);
        return false;
    }
    out.resize(static_cast<std::size_t>(cursor - out.data()));
    return true;
}

bool DecodeUtf8ReplacingAppend(std::string_view bytes, std::wstring& out, Utf8Error* firstError) {
    // A bad byte gives one character, as every other byte gives at most one.
    const std::size_t kept = out.size();
    out.resize(kept + bytes.size());
    wchar_t* cursor = out.data() + kept;
    const auto put = [&cursor](wchar_t c) { *cursor++ = c; };
    bool clean = true;
    std::size_t from = 0;
    Utf8Error error;
    while (!DecodeEach(bytes.substr(from), &error, put)) {
        if (clean && firstError) *firstError = Utf8Error{from + error.offset, error.reason};
        clean = false;
        *cursor++ = static_cast<wchar_t>(kReplacement);
        from += error.offset + 1;
    }
    out.resize(static_cast<std::size_t>(cursor - out.data()));
    return clean;
}

void AppendByteEscape(unsigned char byte, std::wstring& out) {
    constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    out += L"\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

std::wstring DecodeUtf8Escaping(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    const auto put = [&out](wchar_t c) { out += c; };
    Utf8Error error;
    for (std::size_t from = 0; !DecodeEach(bytes.substr(from), &error, put); from += error.offset + 1) {
        AppendByteEscape(static_cast<unsigned char>(bytes[from + error.offset]), out);
    }
    return out;
}

bool IsUtf8(std::string_view bytes, Utf8Error* error) {
    return DecodeEach(bytes, error, [](wchar_t) {});
}

std::optional<std::string> EncodeUtf8(std::wstring_view text, Utf8Error* error) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsEncodable(static_cast<char32_t>(text[i]))) {
            Fail(error, i, "code point is a surrogate or above U+10FFFF");
            return std::nullopt;
        }
    }
    return EncodeMapped(text, [](char32_t c) { return c; });
}

std::string EncodeUtf8Lossy(std::wstring_view text) { return EncodeMapped(text, Lossy); }

char* EncodeUtf8LossyTo(std::wstring_view text, char* out) { return EncodeMappedTo(text, out, Lossy); }

}  // namespace tdl::platform
