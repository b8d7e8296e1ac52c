#include <pugixml.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ScriptServices.h"
#include "88.Managers/VarParserMgr/Token.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// The read-line tracker: which lines of each script the player has read, across runs of
// the game. It decides whether skipping goes on at the main parser's current line. Each
// range maps its first line to the furthest line reached in it; a line counts as read once
// the reader has moved past it, so the end line of a range is not read yet.

namespace tdl {

namespace {

constexpr const wchar_t* kReadTracker = L"ReadTracker";
constexpr const char* kScript = "Script";

bool TrackerActive(const Parser& parser) { return parser.run_info._stack_index == 0 && CoreHelper::IsGameplayMode(); }

pugi::xml_document* InstalledGlobalDocument() {
    ScriptServices* services = ScriptServices::InstalledOrNull();
    return services ? services->GlobalDocument() : nullptr;
}

// The first `Script` element of that name under `tracker`; empty when there is none.
pugi::xml_node FindScript(const pugi::xml_node& tracker, const std::string& name) {
    return tracker.find_child_by_attribute(kScript, "name", name.c_str());
}

// Turns skipping off. A value that already reads false is left as it is: a boolean value
// never changes in place, so a new false value would only cost an allocation on every line.
void SetSkipOff(VNVar& skipOn) {
    const auto& value = skipOn.value;
    if (value && value->type == Calc::TokenType::BFALSE && value->literal == L"false") return;
    skipOn.SetFromBool(false);
}

// `range` ends at the line read: where the next range starts right after it, the two become
// one and the line counts as read.
bool JoinNextRange(Parser::ReadlineRanges& ranges, Parser::ReadlineRanges::iterator range) {
    const auto next = std::next(range);
    if (next == ranges.end() || next->first != range->second + 1) return false;
    range->second = next->second;
    ranges.erase(next);
    return true;
}

}  // namespace

std::pair<Parser::ReadlineRanges::iterator, bool> Parser::GetCurReadlineRange() {
    ReadlineRanges& ranges = run_info._readline_tracker;
    if (!TrackerActive(*this)) return {ranges.end(), false};
    const std::int32_t line = run_info.readlineno;
    if (ranges.empty()) {
        LoadCurReadlineTracker();
        if (ranges.empty()) ranges.emplace(line, line);
    }
    // The range that starts at the line, else the last one starting before it, else the first.
    auto range = ranges.upper_bound(line);
    if (range != ranges.begin()) --range;
    bool read = range->first <= line && line < range->second;
    if (!read && line == range->second) read = JoinNextRange(ranges, range);
    return {range, read};
}

std::optional<bool> Parser::UpdateCurReadlineTracker() {
    SysVars* found = TrackerActive(*this) ? CoreHelper::SysVarsIfAny() : nullptr;
    if (!found) return std::nullopt;
    SysVars& sys = *found;
    auto [range, read] = GetCurReadlineRange();
    const std::int32_t line = run_info.readlineno;
    TextReadingVars& vars = _text_reading_vars;
    vars.Use(sys.userVars.getCurVal(true));

    if (vars.NormalForce().GetBool()) {
        sys.sysTextReadMethod = TextReadMethod::normal;
    } else {
        const auto version = static_cast<std::uint8_t>(static_cast<std::int32_t>(vars.ReadVersion().GetNumber()));
        if (read) {
            sys.sysTextReadMethod = vars.SkipOn().GetBool()   ? TextReadMethod::skip
                                    : vars.AutoOn().GetBool() ? TextReadMethod::automatic
                                                              : TextReadMethod::normal;
        } else {
            if (!vars.SkipOn().GetBool()) sys.sysTextReadMethod = TextReadMethod::normal;
            const bool skipping = sys.sysTextReadMethod == TextReadMethod::skip;
            // Skipping through unread text goes on when the skip method skips all text.
            if (!(skipping && sys.sysTextSkipMethod == 0)) {
                if (skipping && sys.sysTextSkipMethod == 1) {
                    LogOrPrint(fmt::format(L"\n...skip fin. out of range (skipmode:{}, s:{}, l:{}) (skiprange:{}~{})",
                                           sys.sysTextSkipMethod, _filepath_from_tdl_top.GetText(), line, range->first,
                                           range->second),
                               LOG_INFO);
                }
                if (version != 1) SetSkipOff(vars.SkipOn());
                sys.sysTextReadMethod = vars.AutoOn().GetBool() ? TextReadMethod::automatic : TextReadMethod::normal;
            }
        }
    }

    if (range->second + 1 == line) {
        range->second = line;
    } else if (!read && range->second != line) {
        range = run_info._readline_tracker.emplace(line, line).first;
    }
    // What a look-up of the line would answer now: an unread line ends its range.
    return read || (range->second == line && JoinNextRange(run_info._readline_tracker, range));
}

bool Parser::SaveCurReadlineTracker() {
    if (!CoreHelper::IsGameplayMode()) return true;
    pugi::xml_document* document = InstalledGlobalDocument();
    if (!document) return false;
    return SaveCurReadlineTracker(*document);
}

bool Parser::SaveCurReadlineTracker(pugi::xml_document& document) {
    if (!CoreHelper::IsGameplayMode()) return true;
    if (run_info._stack_index != 0) return false;
    pugi::xml_node tracker = NHelperXML::getOrAddChild(document, kReadTracker);
    const std::string name = NHelperXML::toXml(_filepath_from_tdl_top.GetText());
    if (pugi::xml_node old = FindScript(tracker, name)) tracker.remove_child(old);
    pugi::xml_node script = tracker.append_child(kScript);
    script.append_attribute("name").set_value(name.c_str());
    for (const auto& [start, end] : run_info._readline_tracker) {
        pugi::xml_node range = script.append_child("start-end");
        range.append_attribute("start").set_value(start);
        range.append_attribute("end").set_value(end);
    }
    LogOrPrint(
        fmt::format(L"\n\n[Parser::SaveCurReadlineTracker] saved. filename: {}\n\n", _filepath_from_tdl_top.GetText()),
        LOG_INFO);
    return true;
}

bool Parser::LoadCurReadlineTracker() {
    run_info._readline_tracker.clear();
    pugi::xml_document* document = InstalledGlobalDocument();
    return document && LoadCurReadlineTracker(*document);
}

bool Parser::LoadCurReadlineTracker(pugi::xml_document& document) {
    run_info._readline_tracker.clear();
    const pugi::xml_node tracker = NHelperXML::getOrAddChild(document, kReadTracker);
    const pugi::xml_node script = FindScript(tracker, NHelperXML::toXml(_filepath_from_tdl_top.GetText()));
    if (!script) return false;
    // The tracker was saved in order: each range goes in at the end, without a search from
    // the top (a long game's tracker holds hundreds of thousands). Any order still loads.
    ReadlineRanges& ranges = run_info._readline_tracker;
    for (const pugi::xml_node& range : script.children()) {
        ranges.emplace_hint(ranges.end(), range.attribute("start").as_int(0), range.attribute("end").as_int(0));
    }
    LogOrPrint(
        fmt::format(L"\n\n[Parser::LoadCurReadlineTracker] loaded. filename: {}\n\n", _filepath_from_tdl_top.GetText()),
        LOG_INFO);
    return true;
}

}  // namespace tdl
