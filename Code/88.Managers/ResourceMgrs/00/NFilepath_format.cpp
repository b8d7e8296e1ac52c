/*
 * Both formatters pass the path's text to the string view formatter they derive from, which also
 * parses the format spec, so width and alignment work as for plain strings.
 */
#include "88.Managers/ResourceMgrs/00/NFilepath_format.h"

#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"

fmt::wformat_context::iterator fmt::formatter<tdl::NFilepath, wchar_t>::format(const tdl::NFilepath& path,
                                                                               fmt::wformat_context& ctx) const {
    return fmt::formatter<fmt::basic_string_view<wchar_t>, wchar_t>::format(path.GetText(), ctx);
}

// Paths in narrow log texts: the wide text is given in UTF-8.
fmt::format_context::iterator fmt::formatter<tdl::NFilepath, char>::format(const tdl::NFilepath& path,
                                                                           fmt::format_context& ctx) const {
    // A temporary made by the conversion lives until the full expression ends, so the view stays
    // valid during formatting.
    return fmt::formatter<fmt::string_view, char>::format(tdl::NHelper::wideToUtf8(path.GetText()), ctx);
}
