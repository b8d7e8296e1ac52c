#include "Platform/Debug/RepeatedWarnings.h"

#include <fmt/format.h>

#include <cctype>
#include <string>
#include <utility>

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

}  // namespace

std::string_view RepeatedWarnings::Key(std::string_view text) {
    // Some entries start with empty lines, and the stamp stands after them.
    while (text.starts_with('\n')) text.remove_prefix(1);
    text = WithoutFrameStamp(text);
    while (text.ends_with('\n')) text.remove_suffix(1);
    return text;
}

bool RepeatedWarnings::FirstTime(std::string_view text, std::uint64_t wholeText) {
    const std::string_view shown = Key(text);
    std::string key(shown);
    if (wholeText != 0) key += fmt::format("\n#{:016x}", wholeText);
    if (const auto found = _heldBack.find(key); found != _heldBack.end()) {
        ++found->second.times;
        return false;
    }
    if (_order.size() < kMostTexts && _bytes + key.size() <= kMostBytes) {
        _bytes += key.size();
        _order.push_back(&*_heldBack.emplace(std::move(key), Held{0, shown.size()}).first);
    }
    return true;
}

std::string RepeatedWarnings::Summary() const {
    std::string summary;
    for (const auto* warning : _order) {
        const std::size_t heldBack = warning->second.times;
        if (heldBack == 0) continue;
        // The lines of a warning of several lines stand under its first.
        std::string text;
        for (const char c : std::string_view(warning->first).substr(0, warning->second.shown)) {
            text += c;
            if (c == '\n') text += "    ";
        }
        summary += fmt::format("  {} more {}: {}\n", heldBack, heldBack == 1 ? "time" : "times", text);
    }
    if (summary.empty()) return summary;
    return "warnings printed the first time only (debug.txt has every one):\n" + summary;
}

}  // namespace tdl::platform
