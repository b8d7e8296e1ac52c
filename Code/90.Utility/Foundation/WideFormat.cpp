/*
 * Holds the explicit instantiation definitions that pair with the header's extern template
 * declarations; both lists must name the same signatures, or callers may find no symbol to link
 * to.
 */
#include "90.Utility/Foundation/WideFormat.h"

FMT_BEGIN_NAMESPACE
namespace detail {
template void vformat_to<wchar_t>(buffer<wchar_t>& buf, basic_string_view<wchar_t> fmt,
                                  basic_format_args<FMT_BUFFER_CONTEXT(type_identity_t<wchar_t>)> args, locale_ref loc);
}  // namespace detail
template std::wstring vformat<wchar_t>(basic_string_view<wchar_t> format_str,
                                       basic_format_args<buffer_context<type_identity_t<wchar_t>>> args);
FMT_END_NAMESPACE
