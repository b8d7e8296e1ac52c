#include "89.Misc/HelperRegex.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "89.Misc/HelperText.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl::NHelper {

namespace {

// Compiled patterns by their text: macros run on every script line and the render filter
// on every object each frame, so each pattern is compiled once. An invalid pattern is kept
// as null. Bounded: past the limit the cache starts again.
struct CompiledPatterns {
    static constexpr std::size_t kLimit = 256;
    std::mutex mutex;
    std::unordered_map<tstring, std::shared_ptr<const platform::Regex>> byText;
};

// The last pattern reported as invalid by the search.
struct LastInvalidPattern {
    tstring pattern;
};

// The searches and whole matches that went past the matcher's bounds, by pattern and text:
// the render filter tests every object's name each frame, and each test would spend the
// whole bound again and log again. Bounded like the compiled patterns; only texts the
// length of a name are kept, not every megabyte line.
struct OverLimitMatches {
    static constexpr std::size_t kLimit = 256;
    static constexpr std::size_t kLongestText = 256;
    std::mutex mutex;
    std::set<std::pair<tstring, tstring>> seen;
};

void logInvalidRegex(const tstring& pattern) { LogOrPrint(fmt::format(L"invalid regex: '{}'", pattern), LOG_ERROR); }

void logOverLimit(const tstring& pattern, const tstring& text) {
    LogOrPrint(fmt::format(L"regex gave up past its limits: '{}' on {}", pattern, quotedText(text)), LOG_ERROR);
}

// Whether `re` matches `text` (`whole`: all of it; else somewhere in it); nothing past the
// bounds, logged the first time for that pattern and text.
std::optional<bool> boundedMatch(const platform::Regex& re, const tstring& text, bool whole) {
    auto& overLimit = platform::ProcessState::Get<OverLimitMatches>();
    {
        std::lock_guard lock(overLimit.mutex);
        if (!overLimit.seen.empty() && overLimit.seen.contains({re.Pattern(), text})) return std::nullopt;
    }
    const platform::RegexResult result = whole ? re.MatchWhole(text) : re.Search(text);
    if (result != platform::RegexResult::over_limit) return result == platform::RegexResult::match;
    std::lock_guard lock(overLimit.mutex);
    if (overLimit.seen.size() >= OverLimitMatches::kLimit) overLimit.seen.clear();
    if (text.size() <= OverLimitMatches::kLongestText) overLimit.seen.emplace(re.Pattern(), text);
    logOverLimit(re.Pattern(), text);
    return std::nullopt;
}

void logTooLong(const tstring& source, const tstring& destination, std::wstring_view text) {
    LogOrPrint(fmt::format(L"macro result longer than its text by more than {} characters: src:{}, dest:{} on {}; "
                           L"the text is left as it was",
                           kMostMacroGrowth, source, destination, quotedText(tstring(text))),
               LOG_ERROR);
}

// `text` with every match of `re` replaced by `destination`, no longer than the text and
// `room`; `room` is what is left of it after. Nothing, logged, past either bound.
std::optional<tstring> replaceWithin(const platform::Regex& re, std::wstring_view text, const tstring& destination,
                                     std::size_t& room) {
    tstring replaced;
    switch (re.Replace(text, destination, text.size() + room, replaced)) {
        case platform::ReplaceResult::replaced:
            // A text that shrinks leaves its room to what comes after it.
            room = room + text.size() - replaced.size();
            return replaced;
        case platform::ReplaceResult::over_limit: logOverLimit(re.Pattern(), tstring(text)); break;
        case platform::ReplaceResult::too_long: logTooLong(re.Pattern(), destination, text); break;
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<const platform::Regex> compiledRegex(const tstring& pattern) {
    auto& cache = platform::ProcessState::Get<CompiledPatterns>();
    std::lock_guard lock(cache.mutex);
    if (const auto found = cache.byText.find(pattern); found != cache.byText.end()) return found->second;
    std::shared_ptr<const platform::Regex> re;
    platform::RegexError error;
    if (auto compiled = platform::Regex::Compile(pattern, &error)) {
        re = std::make_shared<const platform::Regex>(std::move(*compiled));
    } else if (error.refused) {
        LogOrPrint(fmt::format(L"regex refused: '{}': {}", pattern, utf8ToWide(error.reason)), LOG_ERROR);
    }
    if (cache.byText.size() >= CompiledPatterns::kLimit) cache.byText.clear();
    cache.byText.emplace(pattern, re);
    return re;
}

std::optional<tstring> applyMacro(const tstring& text, const tstring& source, const tstring& destination) {
    std::size_t room = kMostMacroGrowth;
    return applyMacro(text, source, destination, room);
}

std::optional<tstring> applyMacro(std::wstring_view text, const tstring& source, const tstring& destination,
                                  std::size_t& room) {
    const auto re = compiledRegex(source);
    if (!re) {
        LogOrPrint(fmt::format(L"invalid macro expression. src:{}, dest:{}", source, destination), LOG_ERROR);
        return std::nullopt;
    }
    return replaceWithin(*re, text, destination, room);
}

std::optional<StartRewrite> applyMacroAtStart(std::wstring_view text, const tstring& source, const tstring& destination,
                                              std::size_t& room) {
    // An invalid pattern was reported where it was tried on a whole text.
    const auto re = compiledRegex(source);
    if (!re || !re->AnchoredAtStart()) return std::nullopt;
    StartRewrite rewrite;
    switch (re->ReplaceMatches(text, destination, text.size() + room, rewrite.kept, rewrite.head)) {
        case platform::ReplaceResult::replaced:
            if (rewrite.head.size() <= rewrite.kept + room) {
                room = room + rewrite.kept - rewrite.head.size();
                if (rewrite.kept == 0 && rewrite.head.empty()) return std::nullopt;
                return rewrite;
            }
            break;
        case platform::ReplaceResult::over_limit: logOverLimit(source, tstring(text)); return std::nullopt;
        case platform::ReplaceResult::too_long: break;
    }
    logTooLong(source, destination, text);
    return std::nullopt;
}

void writeStartInPlace(tstring& text, std::size_t& at, const StartRewrite& rewrite) {
    std::size_t end = at + rewrite.kept;
    const std::size_t size = rewrite.head.size();
    if (size > end) {
        // Room for the next heads too, so that heads that keep growing move the text a few
        // times at most.
        const std::size_t room = std::max(size - end, text.size() / 2);
        text.insert(0, room, L' ');
        end += room;
    }
    at = end - size;
    std::copy(rewrite.head.begin(), rewrite.head.end(), text.begin() + static_cast<std::ptrdiff_t>(at));
}

bool regexSearch(const tstring& text, const tstring& pattern) {
    if (const auto re = compiledRegex(pattern)) return boundedMatch(*re, text, false).value_or(false);
    // The render filter searches every object's name each frame: report a bad pattern
    // once, not once per object and frame.
    tstring& lastReported = platform::ProcessState::Get<LastInvalidPattern>().pattern;
    if (lastReported != pattern) logInvalidRegex(pattern);
    lastReported = pattern;
    return false;
}

std::optional<bool> regexMatchesWhole(const tstring& text, const platform::Regex& re) {
    return boundedMatch(re, text, true);
}

bool isValidRegex(const tstring& pattern) {
    if (compiledRegex(pattern)) return true;
    logInvalidRegex(pattern);
    return false;
}

std::vector<tstring> regexSplit(const tstring& text, const platform::Regex& separator) {
    std::optional<std::vector<tstring>> parts = separator.Split(text);
    if (parts) return std::move(*parts);
    logOverLimit(separator.Pattern(), text);
    return {};
}

std::vector<tstring> splitBySpacesAndCommas(const tstring& text) {
    static const platform::Regex separator = *platform::Regex::Compile(L"[\\s,]+");
    return regexSplit(text, separator);
}

}  // namespace tdl::NHelper
