#include <algorithm>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

// Paths as script commands write them.

namespace tdl {

NFilepath NFilepath::CreateFromScriptPath(const tstring& defaultFolder, const tstring& scriptText) {
    const tstring unquoted = NHelper::removeQuotes(scriptText);
    if (unquoted.empty()) {
        LogOrPrint(tstring(L"empty path"), LOG_ERROR);
        return NFilepath();
    }
    ScriptSide& script = ScriptSide::Installed();
    tstring path = script.EvalText(script.ScriptPathPrefix() + unquoted);
    std::ranges::replace(path, L'\\', L'/');

    if (!path.empty() && path.front() == L'/') {
        const std::size_t second = path.find(L'/', 1);
        if (second == tstring::npos || !IsKnownTopFolder(NFilepath(path.substr(1, second)).GetText())) {
            LogOrPrint(fmt::format(L"invalid path:'{}'", path), LOG_ERROR);
        }
        return NFilepath(path);
    }
    // The folder is added unless the path starts with it exactly as written, so
    // "sub/Images/a.png" with "Images/" becomes "/images/sub/images/a.png".
    if (defaultFolder.size() > path.size() || (!defaultFolder.empty() && !path.starts_with(defaultFolder))) {
        return NFilepath(defaultFolder + path);
    }
    return NFilepath(path);
}

}  // namespace tdl
