/*
 * Checks, reads, limits and prints the numbers found in script text. The checks apply the strict
 * script form to the whole string, while the parsers accept any text that starts with a number, so
 * a successful parse does not mean the check would pass. Both parsers first narrow the text to its
 * ASCII start, and report failure as an empty optional instead of throwing.
 */
#include "89.Misc/HelperNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "90.Utility/Math/NumberText.h"

namespace tdl::NHelper {

namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The leading ASCII part of `s`: no number text goes past it.
std::string asciiPrefix(const tstring& s) {
    std::string out;
    for (const wchar_t c : s) {
        // A wchar_t can be signed, so the lower bound stops at negative values as well as at a
        // null character.
        if (c <= 0 || c >= 0x80) break;
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

bool checkStringIsNumber(const tstring& s) {
    std::size_t i = 0;
    if (!s.empty() && (s[0] == L'+' || s[0] == L'-')) i = 1;
    // Refuses the empty string and a lone sign.
    if (i == s.size()) return false;
    int digitsBeforePoint = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            // Only digits before the point count towards the limit, so "5." passes, ".5" fails
            // with none, and "123456789" fails with nine.
            if (!point) ++digitsBeforePoint;
        } else if (s[i] == L'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Leading zeros count: eight digits always fit the engine's ints and floats' whole part.
    return digitsBeforePoint >= 1 && digitsBeforePoint <= 8;
}

bool checkStringIsPercent(const tstring& s) {
    return s.size() >= 2 && s.back() == L'%' && checkStringIsNumber(s.substr(0, s.size() - 1));
}

bool checkStringsAreNumbers(const std::vector<tstring>& v) {
    return std::all_of(v.begin(), v.end(), [](const tstring& s) { return checkStringIsNumber(s); });
}

int findFirstNumberIndex(const std::vector<tstring>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (checkStringIsNumber(v[i])) return static_cast<int>(i);
    }
    return -1;
}

float getPercentValue(const tstring& s) {
    if (!checkStringIsPercent(s)) return 0.f;
    return parseFloat(s.substr(0, s.size() - 1)).value_or(0.f);
}

std::optional<float> parseFloat(const tstring& s) {
    std::size_t used = 0;
    const double value = CoreMath::ParseNumberPrefix(asciiPrefix(s), &used);
    // The range is tested while the value is still a double, because narrowing one beyond float's
    // range is undefined; "1e39" gives nothing here.
    if (used == 0 || !std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<int> parseInt(const tstring& s) {
    const std::string text = asciiPrefix(s);
    const char* p = text.data();
    const char* const last = p + text.size();
    while (p != last && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    // from_chars reads a "-" itself, but neither a "+" nor a second sign after it.
    const bool plus = p != last && *p == '+';
    if (plus) ++p;
    // Without the second test "+-5" would be read as -5, since the plus is already skipped.
    if (p == last || (plus && *p == '-')) return std::nullopt;
    int value = 0;
    // Reading stops at the first character that is no digit, so "12.7" gives 12; "abc" and
    // "3000000000" both set an error.
    const auto [end, error] = std::from_chars(p, last, value, 10);
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::int32_t floatToInt32(float v) { return doubleToInt32(static_cast<double>(v)); }

void appendInt32(tstring& out, std::int32_t v) {
    // digits10 is 9, so this holds 11 characters, exactly the length of "-2147483648"; no
    // terminator is written.
    char digits[std::numeric_limits<std::int32_t>::digits10 + 2];
    char* const end = std::to_chars(std::begin(digits), std::end(digits), v).ptr;
    // Widened here: appending a range of narrow characters makes a wide string of them first.
    wchar_t wide[std::size(digits)];
    const wchar_t* const wideEnd = std::copy(std::begin(digits), end, std::begin(wide));
    out.append(std::begin(wide), static_cast<std::size_t>(wideEnd - std::begin(wide)));
}

float clamp(float v, float bound1, float bound2) {
    const float lo = std::min(bound1, bound2);
    const float hi = std::max(bound1, bound2);
    // A NaN `v` comes out as the lower bound, because std::max keeps its first argument when the
    // comparison is false.
    return std::min(hi, std::max(lo, v));
}

int clamp(int v, int bound1, int bound2) {
    const int lo = std::min(bound1, bound2);
    const int hi = std::max(bound1, bound2);
    return std::min(hi, std::max(lo, v));
}

}  // namespace tdl::NHelper
