#include "89.Misc/HelperRegex.h"

#include <locale>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl::NHelper {

namespace {

// Patterns are compiled in the classic locale, so that "\s" and "\w" mean the same on
// every machine. Throws std::regex_error for an invalid pattern.
std::wregex compile(const tstring& pattern) {
    std::wregex re;
    re.imbue(std::locale::classic());
    re.assign(pattern, std::regex_constants::ECMAScript);
    return re;
}

// Compiled patterns by their text: macros run on every script line and the render filter
// on every object each frame, so each pattern is compiled once. An invalid pattern is kept
// as null. Bounded: past the limit the cache starts again.
struct CompiledPatterns {
    static constexpr std::size_t kLimit = 256;
    std::mutex mutex;
    std::unordered_map<tstring, std::shared_ptr<const std::wregex>> byText;
};

// The last pattern reported as invalid by the search.
struct LastInvalidPattern {
    tstring pattern;
};

void logInvalidRegex(const tstring& pattern) { LogOrPrint(fmt::format(L"invalid regex: '{}'", pattern), LOG_ERROR); }

}  // namespace

std::shared_ptr<const std::wregex> compiledRegex(const tstring& pattern) {
    auto& cache = platform::ProcessState::Get<CompiledPatterns>();
    std::lock_guard lock(cache.mutex);
    if (const auto found = cache.byText.find(pattern); found != cache.byText.end()) return found->second;
    std::shared_ptr<const std::wregex> re;
    try {
        re = std::make_shared<const std::wregex>(compile(pattern));
    } catch (const std::regex_error&) {}
    if (cache.byText.size() >= CompiledPatterns::kLimit) cache.byText.clear();
    cache.byText.emplace(pattern, re);
    return re;
}

std::optional<tstring> applyMacro(const tstring& text, const tstring& source, const tstring& destination) {
    try {
        if (const auto re = compiledRegex(source)) return std::regex_replace(text, *re, destination);
    } catch (...) {}
    LogOrPrint(fmt::format(L"invalid macro expression. src:{}, dest:{}", source, destination), LOG_ERROR);
    return std::nullopt;
}

bool regexSearch(const tstring& text, const tstring& pattern) {
    try {
        if (const auto re = compiledRegex(pattern)) return std::regex_search(text, *re);
    } catch (const std::regex_error&) {}
    // The render filter searches every object's name each frame: report a bad pattern
    // once, not once per object and frame.
    tstring& lastReported = platform::ProcessState::Get<LastInvalidPattern>().pattern;
    if (lastReported != pattern) logInvalidRegex(pattern);
    lastReported = pattern;
    return false;
}

bool isValidRegex(const tstring& pattern) {
    if (compiledRegex(pattern)) return true;
    logInvalidRegex(pattern);
    return false;
}

std::vector<tstring> regexSplit(const tstring& text, const std::wregex& separator) {
    std::vector<tstring> parts;
    for (std::wsregex_token_iterator it(text.begin(), text.end(), separator, -1), end; it != end; ++it) {
        if (it->length() > 0) parts.push_back(it->str());
    }
    return parts;
}

std::vector<tstring> splitBySpacesAndCommas(const tstring& text) {
    static const std::wregex separator = compile(L"[\\s,]+");
    return regexSplit(text, separator);
}

}  // namespace tdl::NHelper
