/*
 * Builds text from a script's pattern through {fmt}, with a malformed pattern and an overlong
 * result ending in the same logged fallback to the raw pattern; the single-number form runs
 * through the general one with a tighter length limit.
 */
#include "89.Misc/HelperFormat.h"

#include <fmt/args.h>
#include <fmt/xchar.h>

#include <iterator>

#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NHelper {

namespace {

// A formatted name longer than this is no file name but a format error.
constexpr std::size_t kMaxFormattedNameLength = 4096;

}  // namespace

tstring formatCommand(const tstring& pattern, std::span<const FormatArg> args, std::size_t max_length) {
    fmt::dynamic_format_arg_store<fmt::wformat_context> store;
    for (const FormatArg& arg : args) {
        std::visit([&store](const auto& value) { store.push_back(value); }, arg);
    }
    tstring text;
    try {
        // Writing stops at max_length while counting goes on, so written.size is the full length:
        // a result of exactly max_length passes, one character more is refused.
        const auto written = fmt::vformat_to_n(std::back_inserter(text), max_length, fmt::wstring_view(pattern),
                                               fmt::basic_format_args<fmt::wformat_context>(store));
        if (written.size <= max_length) return text;
    } catch (const fmt::format_error&) {}
    LogOrPrint(fmt::format(L"could not format: '{}'", pattern), LOG_ERROR);
    return pattern;
}

tstring formatWithNumber(const tstring& pattern, int value) {
    const FormatArg number = value;
    return formatCommand(pattern, std::span(&number, 1), kMaxFormattedNameLength);
}

}  // namespace tdl::NHelper
