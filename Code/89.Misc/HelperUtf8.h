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
// and the bytes, escaped as utf8ToWideEscaped shows them) and gives the text
// "invalid_string"; callers that must tell a bad file apart use platform::DecodeUtf8
// directly.
tstring utf8ToWide(std::string_view s);

// The text that invalid UTF-8 gives.
inline constexpr std::string_view kInvalidUtf8Text = "invalid_string";

// UTF-8 to tstring for a message, with "\xNN" in place of each byte that is not UTF-8: a
// name that came from the disk, or a library's output, is shown with the bytes it holds.
tstring utf8ToWideEscaped(std::string_view s);

// The byte-order mark of a text saved as UTF-16 ("FF FE" or "FE FF") at the start of
// `bytes`, else empty. Such a script is not read line by line: its every other byte is NUL.
std::string_view utf16ByteOrderMark(std::string_view bytes);

// What is said of a script file that is not UTF-8, with the byte where decoding stopped
// (counted from the file's start) and why. The converter refuses the file with it, and the
// player skips the line that holds the byte with it, so both name the same byte.
tstring scriptNotUtf8Message(const tstring& path, const platform::Utf8Error& error);
// What is said of a script file saved as UTF-16 (`mark`, as utf16ByteOrderMark gives it):
// the converter and the player alike read none of it.
tstring scriptUtf16Message(const tstring& path, std::string_view mark);

// tstring to UTF-8. A value that is no Unicode scalar (a lone surrogate) becomes U+FFFD.
std::string wideToUtf8(const tstring& s);

}  // namespace tdl::NHelper
