/*
 * Flushes the log manager, then takes its text and rebuilds it line by line.
 */
#include "support/LoggedText.h"

#include <sstream>

#include "88.Managers/LogMgr/LogMgr.h"

namespace tdl::test {

std::wstring TakeLoggedText(std::initializer_list<std::wstring_view> dropped) {
    CLogMgr::GetInstance().Flush();
    std::wistringstream lines(CLogMgr::GetInstance().GetLogText(true));
    std::wstring kept;
    for (std::wstring line; std::getline(lines, line);) {
        bool drop = false;
        for (std::wstring_view prefix : dropped) drop = drop || line.starts_with(prefix);
        // Ends each kept line with a line feed, even a last one that had none.
        if (!drop) kept += line + L"\n";
    }
    return kept;
}

}  // namespace tdl::test
