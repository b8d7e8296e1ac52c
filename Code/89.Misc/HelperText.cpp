#include "89.Misc/HelperText.h"

#include "90.Utility/Foundation/WideFormat.h"

namespace tdl::NHelper {

bool isSpaceChar(wchar_t c) {
    // The Unicode white space of the C library's classification, fixed here so that it
    // does not change with the process locale; the line breaks stay, since trimming must
    // not eat the end of a line.
    switch (c) {
        case L'\t':
        case L'\v':
        case L' ':
        case L'\u1680':
        case L'\u2028':
        case L'\u2029':
        case L'\u205F':
        case L'\u3000': return true;
        default: return (c >= L'\u2000' && c <= L'\u2006') || (c >= L'\u2008' && c <= L'\u200A');
    }
}

wchar_t firstNonSpaceChar(std::wstring_view s) {
    for (const wchar_t c : s) {
        if (!isSpaceChar(c)) return c;
    }
    return 0;
}

bool checkStringIsBool(const tstring& s) { return s == L"true" || s == L"false"; }

bool strContainsDot(const tstring& s) { return s.find(L'.') != tstring::npos; }

bool strContainsStrAtStart(const tstring& s, const tstring& prefix) { return s.starts_with(prefix); }

bool strContainsStrAtEnd(const tstring& s, const tstring& suffix) { return s.ends_with(suffix); }

namespace {

wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool ExtensionStandsAt(std::wstring_view text, std::size_t at, std::wstring_view extension) {
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (LowerAscii(text[at + i]) != extension[i]) return false;
    }
    return true;
}

}  // namespace

bool hasExtension(std::wstring_view text, std::wstring_view extension, ExtensionAt at) {
    if (text.size() < extension.size()) return false;
    const std::size_t last = text.size() - extension.size();
    if (at == ExtensionAt::end) return ExtensionStandsAt(text, last, extension);
    for (std::size_t i = 0; i <= last; ++i) {
        if (ExtensionStandsAt(text, i, extension)) return true;
    }
    return false;
}

bool endsWithSuffix0(const tstring& token) { return !token.empty() && token.back() == L'0'; }

bool endsWithSuffix2(const tstring& token) { return !token.empty() && token.back() == L'2'; }

bool checkStringsAreQuoted(const std::vector<tstring>& v) {
    for (const auto& s : v) {
        if (s.empty() || s.front() != L'"' || s.back() != L'"') return false;
    }
    return true;
}

tstring removeQuotes(const tstring& s) {
    if (s.size() < 2 || s.front() != L'"' || s.back() != L'"') return s;
    // Most texts hold no escaped quote: the text between the quotes, copied at once.
    if (s.find(L"\\\"", 1) == tstring::npos) return s.substr(1, s.size() - 2);
    tstring out;
    out.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == L'\\' && i + 1 < s.size() && s[i + 1] == L'"') {
            out += L'"';
            ++i;
        } else {
            out += s[i];
        }
    }
    // The closing quote, or the escaped quote that stands in its place.
    out.pop_back();
    return out;
}

tstring addQuotes(const tstring& s) { return L'"' + s + L'"'; }

std::wstring_view trimStartView(std::wstring_view s) {
    if (!s.empty() && s.front() == L'\uFEFF') s.remove_prefix(1);
    while (!s.empty() && isSpaceChar(s.front())) s.remove_prefix(1);
    return s;
}

tstring trimStart(const tstring& s) { return tstring(trimStartView(s)); }

tstring trim(const tstring& s) { return tstring(trimView(s)); }

std::wstring_view trimView(std::wstring_view s) {
    s = trimStartView(s);
    // Only the carriage return of a CR-LF line end goes; one before trailing blanks is
    // part of the text.
    if (!s.empty() && s.back() == L'\r') s.remove_suffix(1);
    while (!s.empty() && isSpaceChar(s.back())) s.remove_suffix(1);
    return s;
}

tstring joinTokens(const std::vector<tstring>& v) {
    tstring out;
    joinTokens(v, out);
    return out;
}

void joinTokens(const std::vector<tstring>& v, tstring& out) {
    std::size_t size = v.size();
    for (const auto& token : v) size += token.size();
    out.clear();
    out.reserve(size);
    for (const auto& token : v) {
        if (!out.empty()) out += L' ';
        out += token;
    }
}

tstring replaceAll(const tstring& text, const tstring& from, const tstring& to) {
    tstring out = text;
    if (from.empty()) return out;
    for (auto at = out.find(from); at != tstring::npos; at = out.find(from, at + to.size())) {
        out.replace(at, from.size(), to);
    }
    return out;
}

tstring quotedText(const tstring& text) {
    // Quoted whole up to this length; a longer text is cut.
    constexpr std::size_t kQuotedText = 200;
    if (text.size() <= kQuotedText) return L"'" + text + L"'";
    return fmt::format(L"'{}...' ({} characters)", text.substr(0, kQuotedText), text.size());
}

}  // namespace tdl::NHelper
