#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tdl::CoreMath {

// Number texts that read and print the same whatever the process locale: saved games and
// settings written on one machine must load on every other.

// Reads the number at the start of `text` as the C library's strtod does in the "C" locale:
// leading blanks, a sign, decimal or "0x" hexadecimal digits with a point and an exponent,
// "inf" and "nan". A value too large becomes an infinity and a value too small zero.
// `used` receives the count of characters read, 0 when no number starts the text (the
// value is then 0).
double ParseNumberPrefix(std::string_view text, std::size_t* used = nullptr);

// `value` as printf's "%.*g" prints it in the "C" locale with `significantDigits` digits.
std::string FormatGeneral(double value, int significantDigits);

}  // namespace tdl::CoreMath
