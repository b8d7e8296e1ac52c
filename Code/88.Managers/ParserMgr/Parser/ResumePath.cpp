#include "88.Managers/ParserMgr/Parser/ResumePath.h"

#include <pugixml.hpp>

#include <utility>

#include "89.Misc/HelperRegex.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

void ResumePath::Stop(std::int32_t index, const ParseInfo& info) { _steps.push_back({std::nullopt, {index, info}}); }

void ResumePath::KeepPart(Part part) {
    if (!_steps.empty() && !_steps.back().part) _steps.back().part = std::move(part);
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

void ResumePath::SaveToData(pugi::xml_node& node) const {
    pugi::xml_node parts;
    for (const Step& step : _steps) {
        if (!step.part) continue;
        if (!parts) parts = node.append_child("resume_parts");
        pugi::xml_node child = parts.append_child("part");
        NHelperXML::appendTextAttribute(child, "text", step.part->text);
        child.append_attribute("parse_type").set_value(static_cast<int>(step.part->type));
        child.append_attribute("macro_room").set_value(static_cast<unsigned long long>(step.part->macroRoom));
        child.append_attribute("start_rewritten").set_value(step.part->startRewritten);
        child.append_attribute("finished").set_value(static_cast<int>(step.part->finished));
        child.append_attribute("index").set_value(step.at.index);
    }
}

void ResumePath::LoadFromData(const pugi::xml_node& node) {
    _steps.clear();
    for (const pugi::xml_node& child : node.child("resume_parts").children("part")) {
        const int type = child.attribute("parse_type").as_int(-1);
        const int finished = child.attribute("finished").as_int(-1);
        const int index = child.attribute("index").as_int(-1);
        const unsigned long long room = child.attribute("macro_room").as_ullong(NHelper::kMostMacroGrowth + 1);
        if (type < 0 || type > static_cast<int>(ParseType::other_source) || finished < 0 ||
            finished >= static_cast<int>(kCommandResultCount) || index < 0 || room > NHelper::kMostMacroGrowth) {
            LogOrPrint(tstring(L"a saved line's place to go on at is malformed: the line runs anew from the command "
                               L"it stopped at"),
                       LOG_WARNING);
            _steps.clear();
            return;
        }
        Part part{NHelperXML::readTextAttribute(child, "text"), static_cast<ParseType>(type),
                  static_cast<std::size_t>(room), child.attribute("start_rewritten").as_bool(false),
                  static_cast<CommandResult>(finished)};
        _steps.push_back({std::move(part), {index, std::nullopt}});
    }
}

}  // namespace tdl
