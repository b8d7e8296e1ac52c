/*
 * Builds the clock label for a resource request and sorts decode failures by file extension.
 */
#include "88.Managers/ResourceMgrs/00/ResourceMgrAbstract.h"

#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::ResourceMgrDetail {

tstring GetResourceClockLabel(const NFilepath& path) { return fmt::format(L"[GetResource] {}", path.GetText()); }

LoadFault DecodeFault(const NFilepath& path, const std::unordered_set<tstring>& supported) {
    const tstring& text = path.GetText();
    const std::size_t dot = text.rfind(L'.');
    // "/images/a.png" gives "png"; without a dot the extension is empty. Canonical paths are
    // already in lower case, as the supported set is.
    const tstring extension = dot == tstring::npos ? tstring() : text.substr(dot + 1);
    const bool known = supported.empty() || supported.contains(extension);
    return known ? LoadFault::corrupt : LoadFault::unsupported_format;
}

}  // namespace tdl::ResourceMgrDetail
