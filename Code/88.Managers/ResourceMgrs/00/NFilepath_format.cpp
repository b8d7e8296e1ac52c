#include <fmt/format.h>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "89.Misc/Helper.h"

// Paths in narrow log texts: the wide text is given in UTF-8.

fmt::format_context::iterator fmt::formatter<tdl::NFilepath, char>::format(const tdl::NFilepath& path,
                                                                           fmt::format_context& ctx) const {
    return fmt::formatter<fmt::string_view, char>::format(tdl::NHelper::wideToUtf8(path.GetText()), ctx);
}
