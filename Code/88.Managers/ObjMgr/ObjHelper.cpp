#include "88.Managers/ObjMgr/ObjHelper.h"

#include <fmt/core.h>

#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

tstring ntype2str(const NType& type) {
    // The names are plain ASCII: each character widens as it is.
    const std::string_view name = NTypeName(type);
    if (!name.empty()) return tstring(name.begin(), name.end());
    TDL_CHECK_INFO(false, fmt::format("missing ntype: {}", static_cast<std::size_t>(type)));
    return L"undefined";
}

}  // namespace tdl
