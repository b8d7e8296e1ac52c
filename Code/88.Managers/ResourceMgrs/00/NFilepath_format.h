#pragma once

#include <fmt/core.h>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"

// In log texts a path reads as its canonical text: wide as it is, narrow in UTF-8. Only the
// files that format paths include this, so the rest of the engine does not parse fmt.

template <>
struct fmt::formatter<tdl::NFilepath, wchar_t> : fmt::formatter<fmt::basic_string_view<wchar_t>, wchar_t> {
    fmt::buffer_context<wchar_t>::iterator format(const tdl::NFilepath& path, fmt::buffer_context<wchar_t>& ctx) const;
};

template <>
struct fmt::formatter<tdl::NFilepath, char> : fmt::formatter<fmt::string_view, char> {
    fmt::format_context::iterator format(const tdl::NFilepath& path, fmt::format_context& ctx) const;
};
