#pragma once

#include <string>
#include <string_view>

#include "90.Utility/tstring.h"

namespace tdl::platform {
struct Utf8Error;
}

// NHelper conversions between the engine's text and UTF-8.
namespace tdl::NHelper {

// UTF-8 to tstring. Invalid input is reported on the error output ("failed to convert: "
// and the bytes) and gives the text "invalid_string"; callers that must tell a bad file
// apart use platform::DecodeUtf8 directly.
tstring utf8ToWide(std::string_view s);

// The text that invalid UTF-8 gives.
inline constexpr std::string_view kInvalidUtf8Text = "invalid_string";

// What is said of a script file that is not UTF-8, with the byte where decoding stopped
// (counted from the file's start) and why. The converter refuses the file with it, and the
// player skips the line that holds the byte with it, so both name the same byte.
tstring scriptNotUtf8Message(const tstring& path, const platform::Utf8Error& error);

// tstring to UTF-8. A value that is no Unicode scalar (a lone surrogate) becomes U+FFFD.
std::string wideToUtf8(const tstring& s);

}  // namespace tdl::NHelper
