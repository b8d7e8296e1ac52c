#include "88.Managers/ParserMgr/Parser/ResumePath.h"

#include <pugixml.hpp>

#include <charconv>
#include <string_view>
#include <utility>

#include "89.Misc/HelperText.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// A place that does not fit: the line runs anew from the command it stopped at, which a part
// of it chose or a condition on the way to it.
void SayMalformed(const tstring& where) {
    LogOrPrint(fmt::format(L"a saved line's place to go on at is malformed{}: the line runs anew from the command it "
                           L"stopped at",
                           where),
               LOG_WARNING);
}

// A command index that does not fit: no command of the line is known to have stopped.
void SayIndexMalformed(const tstring& where) {
    LogOrPrint(
        fmt::format(L"a saved line's place to go on at is malformed{}: the line runs anew from its first command",
                    where),
        LOG_WARNING);
}

// A count as a save writes it: the digits of a whole number from 0 up to the greatest int32.
std::optional<std::int32_t> ReadCount(const pugi::xml_attribute& attribute) {
    const std::string_view text = attribute.value();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<bool> ReadSide(const pugi::xml_attribute& attribute) {
    const std::string_view text = attribute.value();
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// What a condition answers once its part has run, as a save writes it: 0, or 2 where the part
// closed a chain. Any other answer would be taken as the condition's own.
std::optional<CommandResult> ReadFinished(const pugi::xml_attribute& attribute) {
    const std::optional<std::int32_t> number = ReadCount(attribute);
    if (number == static_cast<std::int32_t>(CommandResult::success)) return CommandResult::success;
    if (number == static_cast<std::int32_t>(CommandResult::chain_closed)) return CommandResult::chain_closed;
    return std::nullopt;
}

std::optional<ResumePath::Step> ReadPart(const pugi::xml_node& node) {
    const std::optional<std::int32_t> index = ReadCount(node.attribute("index"));
    const std::optional<CommandResult> finished = ReadFinished(node.attribute("finished"));
    if (!index || !finished) return std::nullopt;
    ResumePath::Part part;
    part.place.finished = *finished;
    if (node.attribute("link")) {
        const std::optional<std::int32_t> link = ReadCount(node.attribute("link"));
        const std::optional<bool> afterElse = ReadSide(node.attribute("after_else"));
        if (!link || !afterElse) return std::nullopt;
        part.place.link = *link;
        part.place.afterElse = *afterElse;
    } else {
        tstring text = NHelperXML::readTextAttribute(node, "text");
        if (NHelper::trimView(text).empty()) return std::nullopt;
        part.text = std::move(text);
    }
    return ResumePath::Step{std::move(part), {*index, std::nullopt}};
}

}  // namespace

void ResumePath::Stop(std::int32_t index, const ParseInfo& info) {
    _steps.push_back({std::nullopt, {index, info}});
    _partStopped = false;
}

void ResumePath::KeepPart(const Place& place) {
    if (!TDL_CHECK_AS(!_steps.empty() && !_steps.back().part, "!_steps.empty() && !_steps.back().part")) return;
    _steps.back().part = Part{place, std::nullopt};
    _partStopped = true;
}

std::optional<ParseInfo> ResumePath::TakeLine(std::int32_t index) {
    if (_steps.empty() || _steps.back().part) return std::nullopt;
    Step step = std::move(_steps.back());
    _steps.pop_back();
    if (step.at.index != index) {
        _steps.clear();
        return std::nullopt;
    }
    return std::move(step.at.info);
}

std::optional<ResumePath::Step> ResumePath::TakePart() {
    if (_steps.empty() || !_steps.back().part) return std::nullopt;
    Step step = std::move(_steps.back());
    _steps.pop_back();
    return step;
}

void ResumePath::Clear() {
    _steps.clear();
    _partStopped = false;
    _dropped = false;
    _fromSlot = false;
}

void ResumePath::Drop(const tstring& where) {
    SayMalformed(where);
    Clear();
    _dropped = true;
}

bool ResumePath::TakeFromSlot() { return std::exchange(_fromSlot, false); }

void ResumePath::SayIndexPastTheLine(const tstring& where) { SayIndexMalformed(where); }

void ResumePath::SaveToData(pugi::xml_node& node, std::int32_t index) const {
    node.append_attribute("continue_parsing_command_index").set_value(index);
    pugi::xml_node parts;
    for (const Step& step : _steps) {
        if (!step.part) continue;
        if (!parts) parts = node.append_child("resume_parts");
        pugi::xml_node child = parts.append_child("part");
        // A part an older slot kept as its text, not yet found in its line, keeps its text:
        // the load looks for it there again and never runs it.
        if (step.part->text) {
            NHelperXML::appendTextAttribute(child, "text", *step.part->text);
        } else {
            child.append_attribute("link").set_value(step.part->place.link);
            child.append_attribute("after_else").set_value(step.part->place.afterElse);
        }
        child.append_attribute("finished").set_value(static_cast<int>(step.part->place.finished));
        child.append_attribute("index").set_value(step.at.index);
    }
}

std::optional<std::int32_t> ResumePath::LoadFromData(const pugi::xml_node& node, const tstring& where) {
    Clear();
    const pugi::xml_attribute saved = node.attribute("continue_parsing_command_index");
    if (!saved) return std::nullopt;
    const std::optional<std::int32_t> index = ReadCount(saved);
    if (!index) {
        SayIndexMalformed(where);
        return std::nullopt;
    }
    _fromSlot = true;
    for (const pugi::xml_node& child : node.child("resume_parts").children("part")) {
        std::optional<Step> step = _steps.size() < kMostParts ? ReadPart(child) : std::nullopt;
        if (!step) {
            SayMalformed(where);
            _steps.clear();
            break;
        }
        _steps.push_back(std::move(*step));
    }
    return index;
}

}  // namespace tdl
