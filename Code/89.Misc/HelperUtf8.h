#pragma once

#include <string>
#include <string_view>

#include "90.Utility/tstring.h"

// NHelper conversions between the engine's text and UTF-8.
namespace tdl::NHelper {

// UTF-8 to tstring. Invalid input is reported on the error output ("failed to convert: "
// and the bytes) and gives the text "invalid_string"; callers that must tell a bad file
// apart use platform::DecodeUtf8 directly.
tstring utf8ToWide(std::string_view s);

// The text that invalid UTF-8 gives.
inline constexpr std::string_view kInvalidUtf8Text = "invalid_string";

// Whether `s` is UTF-8, reported as utf8ToWide reports it when it is not: for a reader that
// keeps the bytes and decodes them later, piece by piece.
bool isUtf8(const std::string& s);

// tstring to UTF-8. A value that is no Unicode scalar (a lone surrogate) becomes U+FFFD.
std::string wideToUtf8(const tstring& s);

}  // namespace tdl::NHelper
