#include "89.Misc/HelperUtf8.h"

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Text/Utf8.h"

namespace tdl::NHelper {

namespace {

void ReportNotUtf8(const std::string& s) {
    platform::OutputLine(platform::OutputChannel::Error) << "failed to convert: " + s;
}

}  // namespace

tstring utf8ToWide(const std::string& s) {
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
