#include "Platform/Files/CaseInsensitivePaths.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <vector>

#include "Platform/Files/FileSystem.h"
#include "Platform/Text/Utf8.h"

namespace tdl::platform {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Unicode's lower-case mapping, whatever the process locale is set to; null where the C
// library has no UTF-8 locale, and then only A to Z are folded.
locale_t UnicodeCaseLocale() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// A name as it compares without regard to case: every letter in lower case, as the file
// systems that games are written for compare names. A name that is no valid UTF-8 has only
// its ASCII letters folded.
std::string FoldCase(std::string_view name) {
    std::string ascii(name);
    std::ranges::transform(ascii, ascii.begin(), [](char c) { return LowerAscii(c); });
    const locale_t locale = UnicodeCaseLocale();
    if (!locale || std::ranges::all_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return ascii;
    }
    auto text = DecodeUtf8(name);
    if (!text) return ascii;
    for (auto& c : *text) c = static_cast<wchar_t>(::towlower_l(static_cast<wint_t>(c), locale));
    return EncodeUtf8(*text).value_or(ascii);
}

// The components of `relative` with "." and empty ones dropped and ".." applied; nothing
// when a ".." climbs above the start.
std::optional<std::vector<std::string>> Components(std::string_view relative) {
    std::vector<std::string> parts;
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view part = relative.substr(0, slash);
        relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.emplace_back(part);
    }
    return parts;
}

}  // namespace

std::optional<std::string> CaseInsensitivePaths::Resolve(const std::string& base, std::string_view relative) {
    const auto parts = Components(relative);
    if (!parts) return std::nullopt;

    std::string exact = base;
    for (std::size_t i = 0; i < parts->size(); ++i) exact += (i ? "/" : "") + (*parts)[i];
    if (parts->empty() || PathExists(exact)) return exact;

    std::string path = base;
    bool found = true;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const std::string& part = (*parts)[i];
        std::optional<std::string> onDisk;
        if (found) onDisk = FindEntry(path, part);
        found = onDisk.has_value();
        path += onDisk ? *onDisk : part;
        if (i + 1 < parts->size()) path += '/';
    }
    return path;
}

std::optional<std::string> CaseInsensitivePaths::FindEntry(const std::string& folder, const std::string& name) {
    if (PathExists(folder + name)) return name;
    const std::string wanted = FoldCase(name);
    const std::string key = folder + '\0' + wanted;
    std::optional<std::string> remembered;
    {
        std::lock_guard lock(_mutex);
        if (const auto hit = _found.find(key); hit != _found.end()) remembered = hit->second;
    }
    // A spelling that has gone from the disk (renamed or removed by someone else) is
    // looked for again.
    if (remembered && PathExists(folder + *remembered)) return remembered;
    const auto names = ListFolder(folder);
    if (!names) return std::nullopt;
    std::optional<std::string> best;
    for (const auto& candidate : *names) {
        if (FoldCase(candidate) == wanted && (!best || candidate < *best)) best = candidate;
    }
    if (best) {
        std::lock_guard lock(_mutex);
        _found.insert_or_assign(key, *best);
    }
    return best;
}

void CaseInsensitivePaths::Forget() {
    std::lock_guard lock(_mutex);
    _found.clear();
}

}  // namespace tdl::platform
