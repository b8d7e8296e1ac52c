#include "Platform/Text/Utf8.h"

namespace tdl::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool IsEncodable(char32_t c) { return c <= 0x10FFFF && !IsSurrogate(c); }

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool Fail(Utf8Error* error, std::size_t offset, const char* reason) {
    if (error) *error = Utf8Error{offset, reason};
    return false;
}

}  // namespace

std::optional<std::wstring> DecodeUtf8(std::string_view bytes, Utf8Error* error) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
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
            Fail(error, i, "invalid lead byte");
            return std::nullopt;
        }
        if (i + length > bytes.size()) {
            Fail(error, i, "sequence cut short by the end of the input");
            return std::nullopt;
        }
        for (int k = 1; k < length; ++k) {
            const auto cont = static_cast<unsigned char>(bytes[i + k]);
            if ((cont & 0xC0) != 0x80) {
                Fail(error, i, "sequence cut short by a byte that does not continue it");
                return std::nullopt;
            }
            value = (value << 6) | (cont & 0x3F);
        }
        if (value < minimum) {
            Fail(error, i, "overlong sequence");
            return std::nullopt;
        }
        if (!IsEncodable(value)) {
            Fail(error, i, "code point is a surrogate or above U+10FFFF");
            return std::nullopt;
        }
        out += static_cast<wchar_t>(value);
        i += length;
    }
    return out;
}

std::optional<std::string> EncodeUtf8(std::wstring_view text, Utf8Error* error) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<char32_t>(text[i]);
        if (!IsEncodable(c)) {
            Fail(error, i, "code point is a surrogate or above U+10FFFF");
            return std::nullopt;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string EncodeUtf8Lossy(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        AppendUtf8(out, IsEncodable(c) ? c : kReplacement);
    }
    return out;
}

}  // namespace tdl::platform
