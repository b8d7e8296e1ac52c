#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "90.Utility/tstring.h"

// NHelper numbers: the script's number form, read and printed the same whatever the
// process locale.
namespace tdl::NHelper {

// The script's number form: an optional sign, 1 to 8 digits, optionally a point and any
// number of digits. No blanks, exponent, hexadecimal or "%".
bool checkStringIsNumber(const tstring& s);
// A number followed by "%".
bool checkStringIsPercent(const tstring& s);
bool checkStringsAreNumbers(const std::vector<tstring>& v);
// The index of the first element that is a number, or -1.
int findFirstNumberIndex(const std::vector<tstring>& v);
// The number before "%" ("12.5%" gives 12.5); 0 for a text that is no percentage.
float getPercentValue(const tstring& s);

// The number at the start of `s` as the C library's stof and stoi read it (leading white
// space, a sign, "12.7" gives 12 as an int), but in the "C" locale and without exceptions:
// nothing when no number starts `s` or the value does not fit the type.
std::optional<float> parseFloat(const tstring& s);
std::optional<int> parseInt(const tstring& s);

// A double or float converted to a 32-bit int by truncation toward zero. A value outside
// the int range, and NaN, give INT_MIN: the value x86 gives and scripts have always seen
// (3e9 becomes -2147483648). Inline: every integer result of an expression passes here.
inline std::int32_t doubleToInt32(double v) {
    // NaN fails both comparisons.
    if (v > -2147483649.0 && v < 2147483648.0) [[likely]] {
        return static_cast<std::int32_t>(v);
    }
    return std::numeric_limits<std::int32_t>::min();
}
std::int32_t floatToInt32(float v);
// Appends the decimal text of `v` that std::to_wstring gives, without going through the C
// library's wide printf.
void appendInt32(tstring& out, std::int32_t v);

// `v` limited to the range between the bounds, which may come in either order.
float clamp(float v, float bound1, float bound2);
int clamp(int v, int bound1, int bound2);

}  // namespace tdl::NHelper
