#pragma once

// Formatting of wide texts: include this header, not <fmt/xchar.h>, to call
// fmt::format(L"...", ...). fmt compiles its narrow formatting into the library, but the
// wide one is a template that every file calling it would otherwise instantiate and
// compile again, number and float writers included (seconds per file with the
// sanitizers). The declarations below make those files call the one instance that
// WideFormat.cpp compiles.
#include <fmt/xchar.h>

#include <string>

FMT_BEGIN_NAMESPACE
namespace detail {
extern template void vformat_to<wchar_t>(buffer<wchar_t>& buf, basic_string_view<wchar_t> fmt,
                                         basic_format_args<FMT_BUFFER_CONTEXT(type_identity_t<wchar_t>)> args,
                                         locale_ref loc);
}  // namespace detail
extern template std::wstring vformat<wchar_t>(basic_string_view<wchar_t> format_str,
                                              basic_format_args<buffer_context<type_identity_t<wchar_t>>> args);
FMT_END_NAMESPACE
