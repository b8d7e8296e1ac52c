#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/tstring.h"

// NHelper: the text and value helpers every command handler and manager uses. They read
// and print numbers the same way whatever the process locale.
namespace tdl::NHelper {

// The tokens of one command line, as the token checks read them. An index is valid when
// it is below the number of tokens.
using TokenView = std::span<const tstring>;

// ---- Characters and strings ------------------------------------------------------------

// White space other than the line breaks form feed, line feed and carriage return: the
// blank, tab, vertical tab and the Unicode spaces (the ideographic space among them, but
// not the no-break spaces, so that a script can indent on purpose).
bool isSpaceChar(wchar_t c);
// The first character of `s` that isSpaceChar refuses; 0 when there is none.
wchar_t firstNonSpaceChar(std::wstring_view s);

// Exactly "true" or "false".
bool checkStringIsBool(const tstring& s);
bool strContainsDot(const tstring& s);
bool strContainsStrAtStart(const tstring& s, const tstring& prefix);
bool strContainsStrAtEnd(const tstring& s, const tstring& suffix);
// The command-word suffixes: "0" creates with alpha (or volume) 0, "2" adds to the
// current values.
bool endsWithSuffix0(const tstring& token);
bool endsWithSuffix2(const tstring& token);

// Every element non-empty, starting and ending with a double quote (a lone double quote
// passes); true for an empty list.
bool checkStringsAreQuoted(const std::vector<tstring>& v);

// The text of a quoted token: without its surrounding double quotes, with each backslash
// + double quote inside read as a double quote. Any other string comes back unchanged.
tstring removeQuotes(const tstring& s);
tstring addQuotes(const tstring& s);

// Without a leading byte-order mark and leading white space (isSpaceChar).
tstring trimStart(const tstring& s);
// trimStart, then without one trailing carriage return and the white space before it.
tstring trim(const tstring& s);
// trim as a view into `s`, for callers that go through many lines.
std::wstring_view trimView(std::wstring_view s);

// The elements joined with single blanks; empty elements at the start leave no trace.
tstring joinTokens(const std::vector<tstring>& v);
// Every occurrence of `from`, left to right and never overlapping, replaced by `to`;
// inserted text is not searched again. An empty `from` changes nothing.
tstring replaceAll(const tstring& text, const tstring& from, const tstring& to);

// ---- UTF-8 -------------------------------------------------------------------------------

// UTF-8 to tstring. Invalid input is reported on the error output ("failed to convert: "
// and the bytes) and gives the text "invalid_string"; callers that must tell a bad file
// apart use platform::DecodeUtf8 directly.
tstring utf8ToWide(const std::string& s);

// tstring to UTF-8. A value that is no Unicode scalar (a lone surrogate) becomes U+FFFD.
std::string wideToUtf8(const tstring& s);

// ---- Numbers -----------------------------------------------------------------------------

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
// (3e9 becomes -2147483648).
std::int32_t doubleToInt32(double v);
std::int32_t floatToInt32(float v);

// `v` limited to the range between the bounds, which may come in either order.
float clamp(float v, float bound1, float bound2);
int clamp(int v, int bound1, int bound2);

// A random integer between `a` and `b`, both included, the bounds in either order. The
// range is cut into 10000 even steps, so a range wider than that skips some values. The
// generator seeds itself from the system's random device on first use.
int getRandomInt(int a, int b);
// Seeds the generator with a fixed value, so that the numbers that follow repeat.
void seedRandomGenerator(std::uint32_t seed);

// ---- Command-line tokens -----------------------------------------------------------------
// Each index is taken in list order; a check fails at the first index that is not below
// the number of tokens or whose token fails; an empty index list passes.

bool checkTokensAreNumbers(TokenView tokens, const std::vector<int>& indexes);
// Numbers that do not start with "-" ("+5" passes, "-0" fails).
bool checkTokensAreUnsignedNumbers(TokenView tokens, const std::vector<int>& indexes);
bool checkTokensArePercents(TokenView tokens, const std::vector<int>& indexes);
bool checkTokensAreBools(TokenView tokens, const std::vector<int>& indexes);
// At least 2 characters, the first and the last a double quote.
bool checkTokensAreQuoted(TokenView tokens, const std::vector<int>& indexes);

struct TokenColour {
    bool fromHexToken = false;  // written as one "#RRGGBB" or "#RRGGBBAA" token
    CoreMath::Colour colour = CoreMath::Colour::White;
    bool failed = false;  // the tokens gave no colour; `colour` is then white
};

// The colour written at `index`: one "#RRGGBB" or "#RRGGBBAA" token, or three decimal
// tokens with an optional fourth for alpha. Decimal channels are not limited to 0..255.
TokenColour getColourFromTokens(TokenView tokens, int index);

// ---- Script variables --------------------------------------------------------------------

// Whether every name is a user variable of the current story state (at the current line)
// whose value is a number, or a string. True for an empty list. A variable without a value
// is a failed check and answers false.
bool CheckVarsAreNumbers(const std::vector<tstring>& names);
bool CheckVarsAreStrings(const std::vector<tstring>& names);

// ---- Time --------------------------------------------------------------------------------

// The current local time formatted with `format` ("%y%m%d_%H%M%S" and the other strftime
// specifications, plus "%Z" and "%z"). Falls back to the C library's local time, with an
// error in the log, when the time-zone database cannot answer.
tstring getCurrentTimeString(const tstring& format);
// `unixSeconds` formatted as getCurrentTimeString does, in the zone named `zone` (an IANA
// name such as "Asia/Tokyo"), or in the machine's zone when `zone` is empty.
tstring formatTimeInZone(const tstring& format, std::int64_t unixSeconds, const std::string& zone);

// Logs "CalcTimePassed: {} ms ({})" with the whole milliseconds since `startNs`, a reading
// of the engine's steady clock (platform::SteadyNowNs).
void CalcTimePassed(std::int64_t startNs, const tstring& label);

// ---- Regular expressions (ECMAScript, case-sensitive, compiled at each call) -------------

// `text` with every match of the pattern `source` replaced by `destination` (with "$&",
// "$1", "$$" and the other ECMAScript replacements). An invalid pattern is logged and
// gives nothing.
std::optional<tstring> applyMacro(const tstring& text, const tstring& source, const tstring& destination);
// Whether `pattern` matches somewhere in `text`. An invalid pattern is logged and matches
// nothing.
bool regexSearch(const tstring& text, const tstring& pattern);
// Whether `pattern` compiles; an invalid one is logged.
bool isValidRegex(const tstring& pattern);
// The non-empty parts of `text` between blanks and commas.
std::vector<tstring> splitBySpacesAndCommas(const tstring& text);

}  // namespace tdl::NHelper
