#include "Platform/Text/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <memory>
#include <utility>

#include "Platform/Text/EcmaPattern.h"

namespace tdl::platform {

namespace {

static_assert(sizeof(wchar_t) == sizeof(PCRE2_UCHAR32), "a wide character is one PCRE2 code unit");

// The bounds of one match attempt, far above what a script line or an object name needs.
// The step count stops catastrophic backtracking (2^n paths) after about 15 ms; the depth
// and memory bounds stop a group repeated once per character of a megabyte line from
// taking the memory. PCRE2 keeps its backtracking on the heap, never on the stack.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::uint32_t kHeapLimitKib = 32 * 1024;

// The limits, shared by every match: a match only reads its context.
pcre2_match_context* Limits() {
    static const auto context = [] {
        std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> made(
            pcre2_match_context_create(nullptr), &pcre2_match_context_free);
        pcre2_set_match_limit(made.get(), kMatchLimit);
        pcre2_set_depth_limit(made.get(), kDepthLimit);
        pcre2_set_heap_limit(made.get(), kHeapLimitKib);
        return made;
    }();
    return context.get();
}

PCRE2_SPTR Units(std::wstring_view text) {
    static constexpr wchar_t kEmpty = 0;
    return reinterpret_cast<PCRE2_SPTR>(text.data() != nullptr ? text.data() : &kEmpty);
}

// One match data, with the offset of the text it was matched in from the start of the
// whole text (std::regex_iterator sometimes matches in what is left of the text alone).
class Matches {
public:
    explicit Matches(const pcre2_code* code) : _data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~Matches() { pcre2_match_data_free(_data); }
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;

    // Matches `code` in `text` from `offset` on, or in `text` cut at `offset` when
    // `cut`: then nothing before `offset` is seen ("^" matches there, "\b" sees no
    // character before it).
    RegexResult Run(const pcre2_code* code, std::wstring_view text, std::size_t offset, bool cut,
                    std::uint32_t options) {
        _base = cut ? offset : 0;
        const std::wstring_view subject = text.substr(_base);
        const int found = pcre2_match(code, Units(subject), subject.size(), offset - _base, options, _data, Limits());
        if (found >= 0) return RegexResult::match;
        return found == PCRE2_ERROR_NOMATCH ? RegexResult::no_match : RegexResult::over_limit;
    }

    std::uint32_t Groups() const { return pcre2_get_ovector_count(_data); }
    bool IsSet(std::uint32_t group) const { return pcre2_get_ovector_pointer(_data)[2 * group] != PCRE2_UNSET; }
    std::size_t Start(std::uint32_t group) const { return _base + pcre2_get_ovector_pointer(_data)[2 * group]; }
    std::size_t End(std::uint32_t group) const { return _base + pcre2_get_ovector_pointer(_data)[2 * group + 1]; }

private:
    pcre2_match_data* _data;
    std::size_t _base = 0;
};

// Walks the matches in `text` as std::regex_iterator does, calling `visit(matches)` for
// each until it answers false. After an empty match it first tries a non-empty one at the
// same place; until a search has moved on, that try sees nothing before its start. False
// when a match attempt went over the limit.
template <class Visit>
bool ForEachMatch(const pcre2_code* code, std::wstring_view text, Visit visit) {
    Matches matches(code);
    RegexResult found = matches.Run(code, text, 0, false, 0);
    bool movedOn = false;
    while (found == RegexResult::match) {
        if (!visit(matches)) return true;
        const std::size_t start = matches.Start(0);
        std::size_t from = matches.End(0);
        if (start == from) {
            if (from == text.size()) return true;
            found = matches.Run(code, text, from, !movedOn, PCRE2_ANCHORED | PCRE2_NOTEMPTY_ATSTART);
            if (found != RegexResult::no_match) continue;
            ++from;
        }
        movedOn = true;
        found = matches.Run(code, text, from, false, 0);
    }
    return found == RegexResult::no_match;
}

// A text that grows no longer than its bound: a piece that would take it past is not
// appended, and the text is over from then on.
class BoundedText {
public:
    BoundedText(std::wstring& text, std::size_t longest) : _text(text), _longest(longest) {}

    void Append(std::wstring_view piece) {
        if (_over || piece.size() > _longest - _text.size()) {
            _over = true;
            return;
        }
        _text.append(piece);
    }
    bool Over() const { return _over; }

private:
    std::wstring& _text;
    std::size_t _longest;
    bool _over = false;
};

// Appends `format` for one match as std::match_results::format reads it: "$$" a dollar,
// "$&" the match, "$`" the text from the previous match's end to this one, "$'" the text
// after it, "$n" or "$nn" a group (nothing when there is no such group or it is unset);
// a "$" before anything else is itself.
void AppendFormat(BoundedText& out, std::wstring_view format, const Matches& matches, std::wstring_view text,
                  std::size_t previousEnd) {
    const auto group = [&](std::size_t index) {
        if (index < matches.Groups() && matches.IsSet(static_cast<std::uint32_t>(index))) {
            const auto at = static_cast<std::uint32_t>(index);
            out.Append(text.substr(matches.Start(at), matches.End(at) - matches.Start(at)));
        }
    };
    const auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    std::size_t next = 0;
    for (std::size_t dollar; (dollar = format.find(L'$', next)) != std::wstring_view::npos && !out.Over();) {
        out.Append(format.substr(next, dollar - next));
        next = dollar + 1;
        const wchar_t c = next < format.size() ? format[next] : L'\0';
        if (next == format.size() || c == L'$') {
            out.Append(L"$");
            next += c == L'$' ? 1 : 0;
        } else if (c == L'&') {
            group(0);
            ++next;
        } else if (c == L'`') {
            out.Append(text.substr(previousEnd, matches.Start(0) - previousEnd));
            ++next;
        } else if (c == L'\'') {
            out.Append(text.substr(matches.End(0)));
            ++next;
        } else if (isDigit(c)) {
            std::size_t index = static_cast<std::size_t>(c - L'0');
            if (++next < format.size() && isDigit(format[next]))
                index = index * 10 + static_cast<std::size_t>(format[next++] - L'0');
            group(index);
        } else {
            out.Append(L"$");
        }
    }
    out.Append(format.substr(next));
}

}  // namespace

std::optional<Regex> Regex::Compile(std::wstring_view pattern, RegexError* error) {
    RegexError ignored;
    RegexError& report = error != nullptr ? *error : ignored;
    const std::optional<std::wstring> pcre2 = EcmaPatternToPcre2(pattern, report);
    if (!pcre2) return std::nullopt;
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled =
        pcre2_compile(Units(*pcre2), pcre2->size(), PCRE2_NEVER_UTF | PCRE2_NEVER_UCP, &code, &offset, nullptr);
    if (compiled == nullptr) {
        // Read as ECMAScript, the pattern is fine; what PCRE2 refuses is past one of its
        // own bounds (nesting, compiled size).
        PCRE2_UCHAR message[256];
        const int length = pcre2_get_error_message(code, message, std::size(message));
        report.reason = "the matcher cannot take it: ";
        for (int i = 0; i < length; ++i) report.reason += static_cast<char>(message[i]);
        report.refused = true;
        return std::nullopt;
    }
    return Regex(pattern, compiled);
}

Regex::Regex(std::wstring_view pattern, pcre2_real_code_32* code) : _pattern(pattern), _code(code) {
    // PCRE2 finds a pattern anchored by its contents once, when it compiles it.
    std::uint32_t options = 0;
    _anchoredAtStart =
        pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &options) == 0 && (options & PCRE2_ANCHORED) != 0;
}

Regex::Regex(Regex&& other) noexcept
    : _pattern(std::move(other._pattern)),
      _code(std::exchange(other._code, nullptr)),
      _anchoredAtStart(other._anchoredAtStart) {}

Regex& Regex::operator=(Regex&& other) noexcept {
    if (this != &other) {
        pcre2_code_free(_code);
        _pattern = std::move(other._pattern);
        _code = std::exchange(other._code, nullptr);
        _anchoredAtStart = other._anchoredAtStart;
    }
    return *this;
}

Regex::~Regex() { pcre2_code_free(_code); }

RegexResult Regex::Search(std::wstring_view text) const { return Matches(_code).Run(_code, text, 0, false, 0); }

RegexResult Regex::MatchWhole(std::wstring_view text) const {
    return Matches(_code).Run(_code, text, 0, false, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
}

ReplaceResult Regex::Replace(std::wstring_view text, std::wstring_view format, std::size_t longest,
                             std::wstring& out) const {
    std::size_t kept = 0;
    const ReplaceResult result = ReplaceMatches(text, format, longest, kept, out);
    if (result != ReplaceResult::replaced) return result;
    const std::wstring_view tail = text.substr(kept);
    if (tail.size() > longest - out.size()) return ReplaceResult::too_long;
    out.append(tail);
    return ReplaceResult::replaced;
}

ReplaceResult Regex::ReplaceMatches(std::wstring_view text, std::wstring_view format, std::size_t longest,
                                    std::size_t& kept, std::wstring& out) const {
    out.clear();
    BoundedText bounded(out, longest);
    kept = 0;
    const bool ended = ForEachMatch(_code, text, [&](const Matches& matches) {
        bounded.Append(text.substr(kept, matches.Start(0) - kept));
        AppendFormat(bounded, format, matches, text, kept);
        kept = matches.End(0);
        return !bounded.Over();
    });
    if (!ended) return ReplaceResult::over_limit;
    return bounded.Over() ? ReplaceResult::too_long : ReplaceResult::replaced;
}

std::optional<std::vector<std::wstring>> Regex::Split(std::wstring_view text) const {
    std::vector<std::wstring> pieces;
    std::size_t copied = 0;
    const auto keep = [&](std::size_t end) {
        if (end > copied) pieces.emplace_back(text.substr(copied, end - copied));
    };
    const bool ended = ForEachMatch(_code, text, [&](const Matches& matches) {
        keep(matches.Start(0));
        copied = matches.End(0);
        return true;
    });
    if (!ended) return std::nullopt;
    keep(text.size());
    return pieces;
}

}  // namespace tdl::platform
