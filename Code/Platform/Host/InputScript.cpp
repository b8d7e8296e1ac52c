#include "Platform/Host/InputScript.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <optional>
#include <sstream>

#include "00.Core/ScriptedInput.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/InputMgr/KeyNames.h"
#include "89.Misc/HelperUtf8.h"
#include "Platform/Files/FileSystem.h"
#include "Platform/Host/PlayerHost.h"
#include "Platform/Host/PlayerOptions.h"

namespace tdl {

namespace {

// Every name KeyNames holds, so that an author finds the one wanted here.
constexpr const char* kKeyNames =
    "one of the engine's key names (l.click, r.click, wheel.up, wheel.down, wheel.click, enter, space, backspace, "
    "esc, ctrl.l, ctrl.r, shift.l, shift.r, /, +, -, *, up, down, left, right, f1 to f12, 0 to 9, a to z)";

std::vector<std::string> Words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string Joined(const std::vector<std::string>& words, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) text += (text.empty() ? "" : " ") + words[i];
    return text;
}

// The words a line of the event holds, its frame number and its name included; none for a
// word that names no event.
std::optional<std::size_t> WordsOfEvent(const std::string& event) {
    if (event == "move") return 4;
    if (event == "press" || event == "release" || event == "key" || event == "wheel") return 3;
    return std::nullopt;
}

// One event's words into `due`; empty when it went in, else what the words should have been.
std::string ParseEvent(const std::vector<std::string>& words, std::map<long, std::vector<InputReport>>& due) {
    // A key's release goes in at the next frame, which must still be a frame number.
    const std::optional<long> frame = PlayerOptions::ReadWholeNumber(words[0], 1, LONG_MAX - 1);
    if (!frame) return "a line starts with a frame number of at least 1, not '" + words[0] + "'";
    if (words.size() < 2) return "an event follows the frame number: move, press, release, key or wheel";
    const std::string& event = words[1];
    const std::string arguments = Joined(words, 2);
    const std::string given = arguments.empty() ? ", and the line ends there" : ", not '" + arguments + "'";
    std::vector<InputReport>& reports = due[*frame];
    if (event == "move") {
        const auto x = words.size() == 4 ? PlayerOptions::ReadWholeNumber(words[2], INT_MIN, INT_MAX) : std::nullopt;
        const auto y = words.size() == 4 ? PlayerOptions::ReadWholeNumber(words[3], INT_MIN, INT_MAX) : std::nullopt;
        if (!x || !y) return "move needs two whole numbers, x and y in game coordinates" + given;
        reports.push_back(InputReport::PointerPosition({static_cast<int>(*x), static_cast<int>(*y)}));
    } else if (event == "press" || event == "release" || event == "key") {
        const tstring name = words.size() == 3 ? NHelper::utf8ToWide(words[2]) : tstring();
        const std::optional<InputReport> report = KeyReport(name, event == "release");
        if (!report) return event + " needs " + kKeyNames + given;
        reports.push_back(*report);
        if (event == "key") due[*frame + 1].push_back(*KeyReport(name, true));
    } else if (event == "wheel") {
        const auto steps =
            words.size() == 3 ? PlayerOptions::ReadWholeNumber(words[2], INT_MIN, INT_MAX) : std::nullopt;
        if (!steps || *steps == 0) return "wheel needs a whole number of steps other than 0, up positive" + given;
        for (const InputReport& report : PlayerHost::WheelTurn(static_cast<int>(*steps))) reports.push_back(report);
    } else {
        return "the event after the frame number is move, press, release, key or wheel, not '" + event + "'";
    }
    return {};
}

// One line's events into `due`; empty when it went in, else what the line should have held.
std::string ParseLine(const std::vector<std::string>& words, std::map<long, std::vector<InputReport>>& due) {
    const std::optional<std::size_t> length = words.size() > 1 ? WordsOfEvent(words[1]) : std::nullopt;
    if (!length || words.size() <= *length) return ParseEvent(words, due);
    // A comment after an event reads as more of the event's own words: say what is wrong with
    // the event itself first, then that the line goes on after it.
    const std::vector<std::string> event(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(*length));
    if (std::string expected = ParseEvent(event, due); !expected.empty()) return expected;
    return "text after the event is not allowed: '" + Joined(words, *length) +
           "' (a comment goes on a line of its own, starting with '#')";
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& fileName, std::string& error) {
    InputScript script;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        const std::vector<std::string> words = Words(line);
        if (words.empty() || words[0].starts_with('#')) continue;
        if (const std::string expected = ParseLine(words, script._due); !expected.empty()) {
            error = fileName + ":" + std::to_string(lineNumber) + ": " + expected;
            return std::nullopt;
        }
    }
    return script;
}

std::optional<InputScript> InputScript::Read(const std::string& path, std::string& error) {
    const std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text) {
        error = "the input file '" + path + "' cannot be read";
        return std::nullopt;
    }
    return Parse(*text, path, error);
}

void InputScript::QueueFrame(long frame, ScriptedInput& input) const {
    const auto found = _due.find(frame);
    if (found == _due.end()) return;
    for (InputReport report : found->second) {
        if (report.kind == InputReport::Kind::pointerPosition) {
            const CoreMath::Vector2<float> window = CInputMgr::TdlToWindowPosition(
                {static_cast<float>(report.position.x), static_cast<float>(report.position.y)});
            report.position = {static_cast<int>(std::lround(window.x)), static_cast<int>(std::lround(window.y))};
        }
        input.Queue(report);
    }
}

}  // namespace tdl
