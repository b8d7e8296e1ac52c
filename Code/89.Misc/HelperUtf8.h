#pragma once

#include <string>

#include "90.Utility/tstring.h"

// NHelper conversions between the engine's text and UTF-8.
namespace tdl::NHelper {

// UTF-8 to tstring. Invalid input is reported on the error output ("failed to convert: "
// and the bytes) and gives the text "invalid_string"; callers that must tell a bad file
// apart use platform::DecodeUtf8 directly.
tstring utf8ToWide(const std::string& s);

// tstring to UTF-8. A value that is no Unicode scalar (a lone surrogate) becomes U+FFFD.
std::string wideToUtf8(const tstring& s);

}  // namespace tdl::NHelper
