/*
 * Decides how a character stands in vertical text. toVerticalForm swaps a character for its
 * vertical form, getVerticalOrientation looks its class up in two sorted range tables, and
 * isSidewaysInVertical reduces that class to a yes or no, with an exception for basic Latin
 * letters, digits and the blank. The functions keep no state and may be called in any order.
 */
#include <algorithm>
#include <iterator>

#include "80.Obj/Text/Textbox/Format/Formatter.h"
#include "88.Managers/ResourceMgrs/FontMgr/VerticalForms.h"

namespace tdl::Formatter {

namespace {

// The four classes of Unicode's Vertical_Orientation: U, R, Tu and Tr. getVerticalOrientation
// returns these numbers as plain int, so changing them changes what its callers see.
enum Orientation : int { kUpright = 1, kRotated = 2, kTransformedUpright = 3, kTransformedRotated = 4 };

// Both ends belong to the range, and a single character has first equal to last. Find needs a
// table's ranges sorted by first and free of overlaps; a new entry must go in at its place.
struct Range {
    char32_t first;
    char32_t last;
    int orientation;
};

// The transformed units (Tu, Tr), in order; they win over the ranges below.
constexpr Range kTransformed[] = {
    {0x2329, 0x232A, kTransformedRotated}, {0x3001, 0x3002, kTransformedUpright}, {0x3008, 0x3011, kTransformedRotated},
    {0x3014, 0x301F, kTransformedRotated}, {0x3030, 0x3030, kTransformedRotated}, {0x3041, 0x3041, kTransformedUpright},
    {0x3043, 0x3043, kTransformedUpright}, {0x3045, 0x3045, kTransformedUpright}, {0x3047, 0x3047, kTransformedUpright},
    {0x3049, 0x3049, kTransformedUpright}, {0x3063, 0x3063, kTransformedUpright}, {0x3083, 0x3083, kTransformedUpright},
    {0x3085, 0x3085, kTransformedUpright}, {0x3087, 0x3087, kTransformedUpright}, {0x308E, 0x308E, kTransformedUpright},
    {0x3095, 0x3096, kTransformedUpright}, {0x309B, 0x309C, kTransformedUpright}, {0x30A0, 0x30A0, kTransformedRotated},
    {0x30A1, 0x30A1, kTransformedUpright}, {0x30A3, 0x30A3, kTransformedUpright}, {0x30A5, 0x30A5, kTransformedUpright},
    {0x30A7, 0x30A7, kTransformedUpright}, {0x30A9, 0x30A9, kTransformedUpright}, {0x30C3, 0x30C3, kTransformedUpright},
    {0x30E3, 0x30E3, kTransformedUpright}, {0x30E5, 0x30E5, kTransformedUpright}, {0x30E7, 0x30E7, kTransformedUpright},
    {0x30EE, 0x30EE, kTransformedUpright}, {0x30F5, 0x30F6, kTransformedUpright}, {0x30FC, 0x30FC, kTransformedRotated},
    {0x3127, 0x3127, kTransformedUpright}, {0x31F0, 0x31FF, kTransformedUpright}, {0x3300, 0x3357, kTransformedUpright},
    {0x337B, 0x337F, kTransformedUpright}, {0xFE50, 0xFE52, kTransformedUpright}, {0xFE59, 0xFE5E, kTransformedRotated},
    {0xFF01, 0xFF01, kTransformedUpright}, {0xFF08, 0xFF09, kTransformedRotated}, {0xFF0C, 0xFF0C, kTransformedUpright},
    {0xFF0E, 0xFF0E, kTransformedUpright}, {0xFF1A, 0xFF1B, kTransformedRotated}, {0xFF1F, 0xFF1F, kTransformedUpright},
    {0xFF3B, 0xFF3B, kTransformedRotated}, {0xFF3D, 0xFF3D, kTransformedRotated}, {0xFF3F, 0xFF3F, kTransformedRotated},
    {0xFF5B, 0xFF60, kTransformedRotated}, {0xFFE3, 0xFFE3, kTransformedRotated},
};

// The upright ranges of Unicode's Vertical_Orientation, in order; everything else is R.
constexpr Range kUprightRanges[] = {
    {0x00A7, 0x00A7, kUpright},    {0x00A9, 0x00A9, kUpright},   {0x00AE, 0x00AE, kUpright},
    {0x00B1, 0x00B1, kUpright},    {0x00BC, 0x00BE, kUpright},   {0x00D7, 0x00D7, kUpright},
    {0x00F7, 0x00F7, kUpright},    {0x02EA, 0x02EB, kUpright},   {0x1100, 0x11FF, kUpright},
    {0x1401, 0x167F, kUpright},    {0x18B0, 0x18FF, kUpright},   {0x2016, 0x2016, kUpright},
    {0x2020, 0x2021, kUpright},    {0x2030, 0x2031, kUpright},   {0x203B, 0x203C, kUpright},
    {0x2042, 0x2042, kUpright},    {0x2047, 0x2049, kUpright},   {0x2051, 0x2051, kUpright},
    {0x20DD, 0x20E0, kUpright},    {0x20E2, 0x20E4, kUpright},   {0x2100, 0x2101, kUpright},
    {0x2103, 0x2109, kUpright},    {0x210F, 0x210F, kUpright},   {0x2113, 0x2114, kUpright},
    {0x2116, 0x2117, kUpright},    {0x211E, 0x2123, kUpright},   {0x2125, 0x2125, kUpright},
    {0x2127, 0x2127, kUpright},    {0x2129, 0x2129, kUpright},   {0x212E, 0x212E, kUpright},
    {0x2135, 0x213F, kUpright},    {0x2145, 0x214A, kUpright},   {0x214C, 0x214D, kUpright},
    {0x214F, 0x2189, kUpright},    {0x218C, 0x218F, kUpright},   {0x221E, 0x221E, kUpright},
    {0x2234, 0x2235, kUpright},    {0x2300, 0x2307, kUpright},   {0x230C, 0x231F, kUpright},
    {0x2324, 0x2328, kUpright},    {0x232B, 0x232B, kUpright},   {0x237D, 0x239A, kUpright},
    {0x23BE, 0x23CD, kUpright},    {0x23CF, 0x23CF, kUpright},   {0x23D1, 0x23DB, kUpright},
    {0x23E2, 0x2422, kUpright},    {0x2424, 0x24FF, kUpright},   {0x25A0, 0x2619, kUpright},
    {0x2620, 0x2767, kUpright},    {0x2776, 0x2793, kUpright},   {0x2B12, 0x2B2F, kUpright},
    {0x2B50, 0x2B59, kUpright},    {0x2BB8, 0x2BFF, kUpright},   {0x2E50, 0x2E51, kUpright},
    {0x2E80, 0xA4CF, kUpright},    {0xA960, 0xA97F, kUpright},   {0xAC00, 0xD7FF, kUpright},
    {0xE000, 0xFAFF, kUpright},    {0xFE10, 0xFE1F, kUpright},   {0xFE30, 0xFE48, kUpright},
    {0xFE53, 0xFE57, kUpright},    {0xFE5F, 0xFE62, kUpright},   {0xFE67, 0xFE6F, kUpright},
    {0xFF02, 0xFF07, kUpright},    {0xFF0A, 0xFF0B, kUpright},   {0xFF0F, 0xFF19, kUpright},
    {0xFF20, 0xFF3A, kUpright},    {0xFF3C, 0xFF3C, kUpright},   {0xFF3E, 0xFF3E, kUpright},
    {0xFF40, 0xFF5A, kUpright},    {0xFFE0, 0xFFE2, kUpright},   {0xFFE4, 0xFFE7, kUpright},
    {0xFFF0, 0xFFF8, kUpright},    {0xFFFC, 0xFFFD, kUpright},   {0x13000, 0x1343F, kUpright},
    {0x14400, 0x1467F, kUpright},  {0x16FE0, 0x18AFF, kUpright}, {0x1B000, 0x1B2FF, kUpright},
    {0x1D000, 0x1D37F, kUpright},  {0x1F000, 0x1FAFF, kUpright}, {0x20000, 0x3FFFD, kUpright},
    {0xF0000, 0x10FFFD, kUpright},
};

// The range holding the code point, or none.
template <std::size_t N>
const Range* Find(const Range (&ranges)[N], char32_t codePoint) {
    // Finds the first range that starts after the code point; the range before it is the one
    // candidate. For 0x3042 in kTransformed that is 0x3041 to 0x3041, which ends too early, so the
    // result is null.
    const auto after = std::upper_bound(std::begin(ranges), std::end(ranges), codePoint,
                                        [](char32_t value, const Range& range) { return value < range.first; });
    // No range starts at or before the code point, so there is no earlier element to step back to.
    if (after == std::begin(ranges)) return nullptr;
    const Range& candidate = *std::prev(after);
    return codePoint <= candidate.last ? &candidate : nullptr;
}

// Covers ASCII only: full-width letters and digits are not matched and keep the class from the
// tables.
bool IsBasicLatinAlnumOrBlank(wchar_t unit) {
    return (unit >= L'a' && unit <= L'z') || (unit >= L'A' && unit <= L'Z') || (unit >= L'0' && unit <= L'9') ||
           unit == L' ';
}

}  // namespace

// The result is cast back to one wchar_t, so a vertical form has to fit in a single unit.
wchar_t toVerticalForm(wchar_t unit) {
    return static_cast<wchar_t>(VerticalForms::FormOf(static_cast<char32_t>(unit)));
}

// Looks up one unit by itself. Where wchar_t has 16 bits, the ranges from 0x13000 on are out of
// reach, and a surrogate half lies in neither table and comes out as kRotated.
int getVerticalOrientation(wchar_t unit) {
    const auto codePoint = static_cast<char32_t>(unit);
    // Must come before the upright table, because the two overlap: 0x3001 also lies in 0x2E80 to
    // 0xA4CF, but has to come out as 3, not 1. 0x3042 is missing here and gets 1 from the wide
    // range.
    if (const Range* transformed = Find(kTransformed, codePoint)) return transformed->orientation;
    if (const Range* upright = Find(kUprightRanges, codePoint)) return upright->orientation;
    return kRotated;
}

bool isSidewaysInVertical(wchar_t unit) {
    // Has to come before the lookup: "A" is in neither table and would count as rotated. Other
    // ASCII characters, such as "-", do go on to the lookup and are sideways.
    if (IsBasicLatinAlnumOrBlank(unit)) return false;
    const int orientation = getVerticalOrientation(unit);
    // Transformed characters split here: 0x30FC is class 4 and sideways, 0x3001 is class 3 and
    // stays upright.
    return orientation == kRotated || orientation == kTransformedRotated;
}

}  // namespace tdl::Formatter
