#pragma once

#include <string_view>
#include <vector>

#include "90.Utility/tstring.h"

// NHelper text helpers: white space, quotes, trimming, joining and replacing, the same
// whatever the process locale.
namespace tdl::NHelper {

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
// Whether `extension` (lower case, as ".txt") stands in `text` anywhere or at its end, in
// any case: file names in scripts may be written in any case, and so may their extensions.
// The one test of a script argument that names a script or a Lua file by its extension.
enum class ExtensionAt { anywhere, end };
bool hasExtension(std::wstring_view text, std::wstring_view extension, ExtensionAt at);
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
// trimStart as a view into `s`.
std::wstring_view trimStartView(std::wstring_view s);
// trimStart, then without one trailing carriage return and the white space before it.
tstring trim(const tstring& s);
// trim as a view into `s`, for callers that go through many lines.
std::wstring_view trimView(std::wstring_view s);

// The elements joined with single blanks; empty elements at the start leave no trace.
tstring joinTokens(const std::vector<tstring>& v);
// The same into `out`, which keeps its room.
void joinTokens(const std::vector<tstring>& v, tstring& out);
// Every occurrence of `from`, left to right and never overlapping, replaced by `to`;
// inserted text is not searched again. An empty `from` changes nothing.
tstring replaceAll(const tstring& text, const tstring& from, const tstring& to);

// A text as a message quotes it: "'text'", or "'start...' (n characters)" for one longer
// than 200 characters (a megabyte line).
tstring quotedText(const tstring& text);

}  // namespace tdl::NHelper
