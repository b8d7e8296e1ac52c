#include "89.Misc/HelperFormat.h"

#include <fmt/xchar.h>

#include <array>

#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NHelper {

namespace {

// A formatted name longer than this is no file name but a format error.
constexpr std::size_t kMaxFormattedLength = 4096;

}  // namespace

tstring formatWithNumber(const tstring& pattern, int value) {
    std::array<wchar_t, kMaxFormattedLength> text{};
    try {
        const auto written = fmt::format_to_n(text.data(), text.size(), pattern, value);
        if (written.size <= text.size()) return tstring(text.data(), written.size);
    } catch (const fmt::format_error&) {}
    LogOrPrint(fmt::format(L"could not format: '{}'", pattern), LOG_ERROR);
    return pattern;
}

}  // namespace tdl::NHelper
