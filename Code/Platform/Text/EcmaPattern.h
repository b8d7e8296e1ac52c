#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Text/Regex.h"

namespace tdl::platform {

// `pattern`, read as std::wregex reads ECMAScript in the classic locale, written in PCRE2's
// syntax (32-bit code units, neither UTF nor Unicode properties) so that PCRE2 finds the
// same matches and groups. Every literal is written by its code, so no character of the
// author's means something else to PCRE2 ("\Q", "#", "\z", ...). Empty, with `error`
// filled, when std::wregex refuses the pattern too, or when PCRE2 could not be given its
// meaning (`RegexError::refused`).
std::optional<std::wstring> EcmaPatternToPcre2(std::wstring_view pattern, RegexError& error);

}  // namespace tdl::platform
