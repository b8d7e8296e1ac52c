#include "89.Misc/HelperUtf8.h"

#include <algorithm>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Text/Utf8.h"

namespace tdl::NHelper {

namespace {

void ReportNotUtf8(std::string_view s) {
    platform::OutputLine(platform::OutputChannel::Error) << "failed to convert: " + std::string(s);
}

}  // namespace

tstring utf8ToWide(std::string_view s) {
    // ASCII, nearly every name, number and place a save holds, widens byte by byte without
    // the decoder's room and checks.
    if (std::ranges::all_of(s, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return tstring(s.begin(), s.end());
    }
    if (auto decoded = platform::DecodeUtf8(s)) return std::move(*decoded);
    ReportNotUtf8(s);
    return tstring(kInvalidUtf8Text.begin(), kInvalidUtf8Text.end());
}

bool isUtf8(const std::string& s) {
    if (platform::IsUtf8(s)) return true;
    ReportNotUtf8(s);
    return false;
}

std::string wideToUtf8(const tstring& s) { return platform::EncodeUtf8Lossy(s); }

}  // namespace tdl::NHelper
