/*
 * Logs that memory ran out for a command, shortening its text to one word first.
 */
#include "89.Misc/MemoryRanOut.h"

#include <fmt/xchar.h>

#include <algorithm>

#include "89.Misc/HelperText.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

void SayCommandMemoryRanOut(std::wstring_view command, std::wstring_view source) {
    constexpr std::size_t kShownWord = 40;
    const std::wstring_view trimmed = NHelper::trimView(command);
    // Without a blank find_first_of gives npos, so min picks 40 and substr stops at the text's
    // end.
    const std::wstring_view word = trimmed.substr(0, std::min(trimmed.find_first_of(L" \t"), kShownWord));
    LogOrPrint(source.empty() ? fmt::format(L"Command: {} failed: memory ran out", word)
                              : fmt::format(L"Command: {} failed: memory ran out, source: obj: '{}'", word, source),
               LOG_ERROR);
}

}  // namespace tdl
