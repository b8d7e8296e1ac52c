#include "Platform/Debug/RepeatedWarnings.h"

#include <fmt/format.h>

#include <cctype>
#include <functional>
#include <string>

namespace tdl::platform {

namespace {

constexpr std::string_view kFrameStamp = "[frame ";

// The text after a frame stamp at its start; the text itself when it has none.
std::string_view WithoutFrameStamp(std::string_view text) {
    if (!text.starts_with(kFrameStamp)) return text;
    std::size_t at = kFrameStamp.size();
    const std::size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) ++at;
    if (at == digits || text.substr(at, 2) != "] ") return text;
    return text.substr(at + 2);
}

// The hash the warning is remembered by: of its key, and of the whole text a warning cut short
// was cut from.
std::uint64_t KeyHash(std::string_view key, std::uint64_t wholeText) {
    std::uint64_t hash = std::hash<std::string_view>{}(key);
    if (wholeText != 0) hash ^= wholeText + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2);
    return hash;
}

constexpr std::string_view kCutMark = "…";

// The key as the summary shows it: whole when short, else its first bytes up to a
// character's start, and "…". It takes the room of what it holds, no more: it is kept.
std::string ShownStart(std::string_view key) {
    if (key.size() <= RepeatedWarnings::kMostShownBytes) return std::string(key);
    std::size_t cut = RepeatedWarnings::kMostShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;
    std::string shown;
    shown.reserve(cut + kCutMark.size());
    return shown.append(key.substr(0, cut)).append(kCutMark);
}

}  // namespace

std::string_view RepeatedWarnings::Key(std::string_view text) {
    // Some entries start with empty lines, and the stamp stands after them.
    while (text.starts_with('\n')) text.remove_prefix(1);
    text = WithoutFrameStamp(text);
    while (text.ends_with('\n')) text.remove_suffix(1);
    return text;
}

bool RepeatedWarnings::FirstTime(std::string_view text, std::uint64_t wholeText) {
    const std::string_view key = Key(text);
    const std::uint64_t hash = KeyHash(key, wholeText);
    if (const auto found = _index.find(hash); found != _index.end()) {
        Held& held = _held[found->second];
        if (held.times++ == 0) held.shown = ShownStart(key);
        return false;
    }
    if (_held.size() < kMostWarnings) {
        _index.emplace(hash, _held.size());
        _held.emplace_back();
    }
    return true;
}

std::string RepeatedWarnings::Summary() const {
    std::string summary;
    for (const Held& warning : _held) {
        const std::size_t heldBack = warning.times;
        if (heldBack == 0) continue;
        // The lines of a warning of several lines stand under its first.
        std::string text;
        for (const char c : warning.shown) {
            text += c;
            if (c == '\n') text += "    ";
        }
        summary += fmt::format("  {} more {}: {}\n", heldBack, heldBack == 1 ? "time" : "times", text);
    }
    if (summary.empty()) return summary;
    return "warnings printed the first time only (debug.txt has every one):\n" + summary;
}

}  // namespace tdl::platform
