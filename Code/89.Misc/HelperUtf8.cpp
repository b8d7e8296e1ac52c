#include "89.Misc/HelperUtf8.h"

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Text/Utf8.h"

namespace tdl::NHelper {

tstring utf8ToWide(const std::string& s) {
    if (auto decoded = platform::DecodeUtf8(s)) return std::move(*decoded);
    platform::OutputLine(platform::OutputChannel::Error) << "failed to convert: " + s;
    return L"invalid_string";
}

std::string wideToUtf8(const tstring& s) { return platform::EncodeUtf8Lossy(s); }

}  // namespace tdl::NHelper
