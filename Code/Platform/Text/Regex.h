#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// PCRE2's compiled-pattern record; naming it here keeps the PCRE2 header out of every
// file that holds a pattern.
struct pcre2_real_code_32;

namespace tdl::platform {

// Why a pattern did not compile.
struct RegexError {
    std::string reason;  // what was wrong, and where (a character's index from 0)
    // The pattern is ECMAScript that std::regex took, but this matcher would read it
    // differently or cannot take it whole: the author is told why. Otherwise it is not
    // a regular expression at all.
    bool refused = false;
};

// What a match attempt came to. `over_limit`: the matcher gave up past its bound on
// backtracking steps, depth or memory (a pattern like "(a+)+$" on a long run of a's).
enum class RegexResult : std::uint8_t { no_match, match, over_limit };

// What a replacement came to.
enum class ReplaceResult : std::uint8_t {
    replaced,    // the text is there
    over_limit,  // a match attempt went over the limit
    too_long,    // the text would be longer than it may be
};

// A regular expression in the ECMAScript grammar as std::wregex reads it (classic locale,
// case-sensitive), run by PCRE2 with bounds: a pattern never runs out of stack on a long
// text and never backtracks for minutes; past a bound the answer is `over_limit`.
// Patterns that PCRE2 would answer differently from std::wregex are refused at compile
// time (`RegexError::refused`). Move-only; a compiled pattern may be shared between
// threads for matching.
class Regex {
public:
    static std::optional<Regex> Compile(std::wstring_view pattern, RegexError* error = nullptr);

    Regex(Regex&& other) noexcept;
    Regex& operator=(Regex&& other) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;
    ~Regex();

    // The pattern as it was given.
    const std::wstring& Pattern() const { return _pattern; }
    // Whether every match starts where the text starts: each alternative of the pattern
    // begins with "^". Such a pattern is about the start of a text alone.
    bool AnchoredAtStart() const { return _anchoredAtStart; }
    // Whether the pattern matches somewhere in `text`.
    RegexResult Search(std::wstring_view text) const;
    // Whether the pattern matches the whole of `text`.
    RegexResult MatchWhole(std::wstring_view text) const;
    // `text` with every match replaced by `format` read as std::regex_replace reads it
    // ("$&", "$1" to "$99", "$`", "$'", "$$"), matches found as std::regex_replace finds
    // them, into `out`. A result longer than `longest` characters is given up as soon as
    // it grows past it: each "$'" copies the rest of the text, so a short pattern over a
    // long line could otherwise ask for gigabytes. `out` holds the text only when replaced.
    ReplaceResult Replace(std::wstring_view text, std::wstring_view format, std::size_t longest,
                          std::wstring& out) const;
    // As Replace, without the text after the last match: `text` with its matches replaced is
    // `out` followed by `text` from `kept` on (`kept` is 0 and `out` empty without a match).
    // The work and the result of a pattern anchored at the start do not grow with the text
    // after its match.
    ReplaceResult ReplaceMatches(std::wstring_view text, std::wstring_view format, std::size_t longest,
                                 std::size_t& kept, std::wstring& out) const;
    // The non-empty pieces of `text` between the matches, in order. Empty when a match
    // attempt went over the limit.
    std::optional<std::vector<std::wstring>> Split(std::wstring_view text) const;

private:
    Regex(std::wstring_view pattern, pcre2_real_code_32* code);

    std::wstring _pattern;
    pcre2_real_code_32* _code = nullptr;
    bool _anchoredAtStart = false;
};

}  // namespace tdl::platform
