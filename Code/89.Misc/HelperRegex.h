#pragma once

#include <memory>
#include <optional>
#include <regex>
#include <vector>

#include "90.Utility/tstring.h"

// NHelper regular expressions: ECMAScript, case-sensitive, each pattern compiled once and
// kept for the next call (a bounded number of patterns).
namespace tdl::NHelper {

// `text` with every match of the pattern `source` replaced by `destination` (with "$&",
// "$1", "$$" and the other ECMAScript replacements). An invalid pattern is logged and
// gives nothing.
std::optional<tstring> applyMacro(const tstring& text, const tstring& source, const tstring& destination);
// Whether `pattern` matches somewhere in `text`. An invalid pattern is logged and matches
// nothing.
bool regexSearch(const tstring& text, const tstring& pattern);
// The compiled pattern, or null for an invalid one (not logged).
std::shared_ptr<const std::wregex> compiledRegex(const tstring& pattern);
// Whether `pattern` compiles; an invalid one is logged.
bool isValidRegex(const tstring& pattern);
// The non-empty parts of `text` between blanks and commas.
std::vector<tstring> splitBySpacesAndCommas(const tstring& text);

// The non-empty parts of `text` between the matches of `separator`, in order.
std::vector<tstring> regexSplit(const tstring& text, const std::wregex& separator);

}  // namespace tdl::NHelper
