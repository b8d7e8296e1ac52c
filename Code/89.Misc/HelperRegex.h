#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "90.Utility/tstring.h"
#include "Platform/Text/Regex.h"

// NHelper regular expressions: ECMAScript as std::wregex reads it (classic locale),
// case-sensitive, run by the bounded matcher `platform::Regex`; each pattern compiled once
// and kept for the next call (a bounded number of patterns). A pattern the matcher would
// answer differently is refused, its reason logged when it is compiled. A match that goes
// past the matcher's bounds is logged with the pattern and the text and answers as the
// function says.
namespace tdl::NHelper {

// How much a macro may lengthen a text: the longest line a script may hold
// (ScriptStream::kMaxLineBytes, 64 KiB), counted in characters. Any line may still be
// rewritten, while a replacement that copies the rest of the line at every match ("$'")
// stops there instead of asking for the square of the line's length.
inline constexpr std::size_t kMostMacroGrowth = std::size_t{1} << 16;

// `text` with every match of the pattern `source` replaced by `destination` (with "$&",
// "$1", "$$" and the other ECMAScript replacements). An invalid pattern is logged and
// gives nothing; so does a match past the bounds, or a result longer than the text by more
// than kMostMacroGrowth, and the caller keeps its text.
std::optional<tstring> applyMacro(const tstring& text, const tstring& source, const tstring& destination);
// As above, the result longer than the text by `room` at most; `room` is what is left of it
// after, so that the texts that make up one whole share one bound.
std::optional<tstring> applyMacro(std::wstring_view text, const tstring& source, const tstring& destination,
                                  std::size_t& room);
// The start of a text as a macro anchored there rewrote it: the text with the rewrite is
// `head` followed by the text from `kept` on.
struct StartRewrite {
    tstring head;
    std::size_t kept = 0;
};
// As above where the pattern is anchored at the start (platform::Regex::AnchoredAtStart): the
// start of `text` is a start of its own, which the pattern is tried at, and the work does not
// grow with the text after the match. Nothing, without a word, for a pattern that is not
// anchored there or is invalid, and where it does not match.
std::optional<StartRewrite> applyMacroAtStart(std::wstring_view text, const tstring& source, const tstring& destination,
                                              std::size_t& room);
// Writes `rewrite`, made of the part of `text` from `at` on, over that part's start: its head
// ends where the start it rewrote ended, over what stands before, which the caller has read
// already, and the text after it is neither moved nor copied; `at` moves to the head. Where
// too little stands before, room is made at the front of `text`: the text keeps its end, so a
// place counted from the end stays where it was.
void writeStartInPlace(tstring& text, std::size_t& at, const StartRewrite& rewrite);
// Whether `pattern` matches somewhere in `text`. An invalid pattern is logged and matches
// nothing; so does a search past the bounds.
bool regexSearch(const tstring& text, const tstring& pattern);
// The compiled pattern, or null for an invalid one (not logged, unless it was refused).
std::shared_ptr<const platform::Regex> compiledRegex(const tstring& pattern);
// Whether `re` matches the whole of `text`; nothing when the match went past the bounds
// (logged the first time for that pattern and text).
std::optional<bool> regexMatchesWhole(const tstring& text, const platform::Regex& re);
// Whether `pattern` compiles; an invalid one is logged.
bool isValidRegex(const tstring& pattern);
// The non-empty parts of `text` between blanks and commas.
std::vector<tstring> splitBySpacesAndCommas(const tstring& text);

// The non-empty parts of `text` between the matches of `separator`, in order; nothing
// when a match went past the bounds (logged).
std::vector<tstring> regexSplit(const tstring& text, const platform::Regex& separator);

}  // namespace tdl::NHelper
