#include "88.Managers/VarParserMgr/ObjectEvaluation.h"

#include <algorithm>

#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::ObjectEvaluation {

void SayMemoryRanOut(std::wstring_view expression, const tstring& source, WatchReport* report) {
    if (report) {
        if (report->failed) return;
        report->failed = true;
    }
    // Its start is enough to find it, and a long expression is no line to copy now.
    constexpr std::size_t kShown = 40;
    const std::wstring_view trimmed = NHelper::trimView(expression);
    const std::wstring_view shown = trimmed.substr(0, std::min(trimmed.size(), kShown));
    LogOrPrint(source.empty() ? fmt::format(L"Expression: {} failed: memory ran out", shown)
                              : fmt::format(L"Expression: {} failed: memory ran out, source: obj: '{}'", shown, source),
               LOG_ERROR);
}

}  // namespace tdl::ObjectEvaluation
