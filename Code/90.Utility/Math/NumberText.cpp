#include "90.Utility/Math/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace tdl::CoreMath {

namespace {

bool isCBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads the body of a number after its sign into `value`; answers the end of what was read
// (`first` when nothing was).
const char* parseUnsigned(const char* first, const char* last, double& value) {
    auto format = std::chars_format::general;
    // strtod takes "0x" as a prefix only when a hexadecimal digit follows it (perhaps after
    // the point); otherwise it reads the "0" alone.
    if (last - first >= 3 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        const char* digits = first + 2;
        const bool hasDigit =
            isHexDigit(digits[0]) || (digits[0] == '.' && last - digits >= 2 && isHexDigit(digits[1]));
        if (hasDigit) {
            format = std::chars_format::hex;
            first = digits;
        }
    }
    auto [end, error] = std::from_chars(first, last, value, format);
    if (error == std::errc::result_out_of_range) {
        // Beyond the double range: a wider reading tells a too-large value from a too-small
        // one; past even that, the exponent's sign does.
        long double wide = 0;
        auto [wideEnd, wideError] = std::from_chars(first, last, wide, format);
        if (wideError == std::errc()) {
            value = static_cast<double>(wide);
        } else {
            const std::string_view read(first, static_cast<std::size_t>(end - first));
            const auto exponent = read.find_first_of(format == std::chars_format::hex ? "pP" : "eE");
            const bool tiny =
                exponent != std::string_view::npos && exponent + 1 < read.size() && read[exponent + 1] == '-';
            value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        }
        return end;
    }
    if (error != std::errc()) return first;
    return end;
}

// The bound below which every whole double has at most `digits` digits and is exact: 10 to
// the `digits`, and never beyond 2^53, past which whole doubles skip integers.
double WholeDigitsBound(int digits) {
    constexpr double kExactWholeBound = 9007199254740992.0;
    double bound = 1;
    for (int i = 0; i < digits && bound < kExactWholeBound; ++i) bound *= 10;
    return std::min(bound, kExactWholeBound);
}

}  // namespace

double ParseNumberPrefix(std::string_view text, std::size_t* used) {
    const char* const begin = text.data();
    const char* const last = begin + text.size();
    const char* p = begin;
    while (p != last && isCBlank(*p)) ++p;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    double value = 0;
    const char* end = p == last || *p == '+' || *p == '-' ? p : parseUnsigned(p, last, value);
    if (end == p) {
        if (used) *used = 0;
        return 0.0;
    }
    if (used) *used = static_cast<std::size_t>(end - begin);
    return negative ? -value : value;
}

std::string FormatGeneral(double value, int significantDigits) {
    char buffer[64];
    // A whole number of fewer digits than asked for prints as its digits alone: its exponent
    // is below the precision and its fraction is all zeros, which the format drops. Most
    // numbers a save writes are such, and the integer conversion skips the precision
    // arithmetic of the floating one. Negative zero keeps its sign through the general path.
    if (significantDigits >= 1 && value == std::trunc(value) &&
        std::fabs(value) < WholeDigitsBound(significantDigits) && !(value == 0 && std::signbit(value))) {
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        if (error == std::errc()) return std::string(buffer, end);
    }
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    if (error != std::errc()) return {};
    return std::string(buffer, end);
}

}  // namespace tdl::CoreMath
