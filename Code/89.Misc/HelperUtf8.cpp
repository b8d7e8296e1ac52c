/*
 * Converts text between UTF-8 and the engine's wide strings and words the messages about script
 * files in the wrong encoding. Decoding is strict in utf8ToWide, which reports bad input and gives
 * a fixed text, and lenient in utf8ToWideEscaped, which the report itself uses.
 */
#include "89.Misc/HelperUtf8.h"

#include <algorithm>

#include <fmt/xchar.h>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Text/Utf8.h"

namespace tdl::NHelper {

namespace {

// Goes through the escaping decoder: utf8ToWide would fail on the same bytes and call this again
// without end.
void ReportNotUtf8(std::string_view s) {
    platform::OutputLine(platform::OutputChannel::Error) << L"failed to convert: " + utf8ToWideEscaped(s);
}

}  // namespace

tstring utf8ToWide(std::string_view s) {
    // ASCII, nearly every name, number and place a save holds, widens byte by byte without
    // the decoder's room and checks.
    if (std::ranges::all_of(s, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Empty input also leaves here, as an empty string.
        return tstring(s.begin(), s.end());
    }
    if (auto decoded = platform::DecodeUtf8(s)) return std::move(*decoded);
    ReportNotUtf8(s);
    return tstring(kInvalidUtf8Text.begin(), kInvalidUtf8Text.end());
}

tstring scriptNotUtf8Message(const tstring& path, const platform::Utf8Error& error) {
    return fmt::format(L"the script file '{}' is not valid UTF-8 (byte {}: {})", path, error.offset,
                       utf8ToWide(error.reason));
}

tstring utf8ToWideEscaped(std::string_view s) { return platform::DecodeUtf8Escaping(s); }

// The views returned point at string literals, so they stay valid after `bytes` is gone.
std::string_view utf16ByteOrderMark(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return "FF FE";
    if (bytes.starts_with("\xFE\xFF")) return "FE FF";
    return {};
}

tstring scriptUtf16Message(const tstring& path, std::string_view mark) {
    return fmt::format(
        L"the script file '{}' is UTF-16 (it starts with the bytes {}) and is not read: save it as UTF-8", path,
        utf8ToWide(mark));
}

std::string wideToUtf8(const tstring& s) { return platform::EncodeUtf8Lossy(s); }

}  // namespace tdl::NHelper
