/*
 * Writes a tween record as one XML element and rebuilds it from such an element. Scalars become
 * attributes, and the three value lists become child elements with one "val" node per number.
 * Loading starts from a blank record and copies the stored fields into it, so nothing is
 * recomputed from the duration request or taken from the running script. The writer and the reader
 * share only the attribute and element names, which must stay the same on both sides.
 */
#include <fmt/core.h>
#include <pugixml.hpp>

#include <string>

#include "88.Managers/TweenMgr/Tween/TweenInfo.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

// The "TweenInfo" element of save files. Numbers are written and read without the process
// locale: doubles with 17 significant digits, floats with 9.
namespace tdl {

namespace {

using NHelperXML::appendTextAttribute;
using NHelperXML::readNumberAttribute;
using NHelperXML::readTextAttribute;

// Seventeen significant digits are enough for a double to come back bit for bit, so a resumed
// tween goes on from exactly the saved time.
void SetNumber(pugi::xml_node& node, const char* name, double value) {
    node.append_attribute(name).set_value(fmt::format("{:.17g}", value).c_str());
}

void SetInteger(pugi::xml_node& node, const char* name, int value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

void SetBool(pugi::xml_node& node, const char* name, bool value) {
    node.append_attribute(name).set_value(value ? "true" : "false");
}

// The list element is written even for an empty list. Nine significant digits bring a float back
// exactly, which matters because special values in the lists are recognised by exact comparison.
void SaveValues(pugi::xml_node& parent, const char* name, const std::vector<float>& values) {
    pugi::xml_node list = parent.append_child(name);
    for (const float value : values) {
        list.append_child("val").append_attribute("val").set_value(fmt::format("{:.9g}", value).c_str());
    }
}

// Appends in document order, so `values` has to be empty beforehand, as it is in a blank record. A
// missing list element yields an empty range and adds nothing.
void LoadValues(const pugi::xml_node& parent, const char* name, std::vector<float>& values) {
    for (const pugi::xml_node& val : parent.child(name).children("val")) {
        values.push_back(readNumberAttribute<float>(val, "val"));
    }
}

// A missing attribute reads as false.
bool Bool(const pugi::xml_node& node, const char* name) { return node.attribute(name).as_bool(false); }

}  // namespace

// The target is written as a name only, so an object pointer never reaches the file. A field added
// here needs its counterpart in CreateFromData, and the other way round.
void TweenInfo::SaveToData(pugi::xml_node& parent) const {
    pugi::xml_node node = parent.append_child("TweenInfo");
    appendTextAttribute(node, "target", getTargetName());
    SetInteger(node, "tweenType", static_cast<int>(tweenType));
    SetInteger(node, "method", static_cast<int>(method));
    SetBool(node, "killEntityWhenDone", killEntityWhenDone);
    appendTextAttribute(node, "source_script_custom_id", source_script_custom_id);
    SetInteger(node, "source_script_id", source_script_id);
    SetBool(node, "isSyncCmd", isSyncCmd);
    SetNumber(node, "passed_ms", passed_ms);
    SetInteger(node, "duration.type", static_cast<int>(duration.type));
    SetNumber(node, "duration.time", duration.time);
    SetBool(node, "duration.one_frame_only", duration.one_frame_only);
    // Stored beside the request because the blank constructor does not derive it; without this
    // attribute a speed tween would lose the time worked out from its distance.
    SetNumber(node, "_duration_ms", _duration_ms);
    appendTextAttribute(node, "tween_loop_cmd", tween_loop_cmd);
    SetInteger(node, "tween_play_type", static_cast<int>(tween_play_type));
    SetInteger(node, "tween_reps_dest", tween_reps_dest);
    SetInteger(node, "tween_reps_cur", tween_reps_cur);
    SetInteger(node, "trigger_line", trigger_line);
    appendTextAttribute(node, "screenspace_name", screenspace_name);
    SetInteger(node, "skip_condition", static_cast<int>(skip_condition));
    SaveValues(node, "initVals", initVals);
    SaveValues(node, "destVals", destVals);
    SaveValues(node, "extra_data", extra_data);
}

std::unique_ptr<TweenInfo> TweenInfo::CreateFromData(const pugi::xml_node& node) {
    // The name is checked before anything is allocated, so a wrong element costs a report and a
    // null result.
    if (!TDL_CHECK_AS(std::string(node.name()) == "TweenInfo", "tstring(tweeninfo_node.name()) == L\"TweenInfo\"")) {
        return nullptr;
    }
    // Uses new directly because std::make_unique cannot reach the private constructor.
    auto tween = std::unique_ptr<TweenInfo>(new TweenInfo(Blank{}));
    // An object's record comes back by the object's name; its tween component binds it
    // to the object again.
    tween->target = readTextAttribute(node, "target");
    // Both this enum and the method are one byte wide, so the numbers are read as int and narrowed
    // by the cast.
    tween->tweenType = static_cast<TweenType>(readNumberAttribute<int>(node, "tweenType"));
    tween->method = static_cast<TweenMethod>(readNumberAttribute<int>(node, "method"));
    tween->killEntityWhenDone = Bool(node, "killEntityWhenDone");
    tween->source_script_custom_id = readTextAttribute(node, "source_script_custom_id");
    tween->source_script_id = readNumberAttribute<std::int32_t>(node, "source_script_id");
    tween->isSyncCmd = Bool(node, "isSyncCmd");
    tween->passed_ms = readNumberAttribute<double>(node, "passed_ms");
    tween->duration.type = static_cast<DurationType>(readNumberAttribute<std::int32_t>(node, "duration.type"));
    tween->duration.time = readNumberAttribute<double>(node, "duration.time");
    tween->duration.one_frame_only = Bool(node, "duration.one_frame_only");
    tween->_duration_ms = readNumberAttribute<double>(node, "_duration_ms");
    tween->tween_loop_cmd = readTextAttribute(node, "tween_loop_cmd");
    tween->tween_play_type = static_cast<TweenPlayType>(readNumberAttribute<std::int32_t>(node, "tween_play_type"));
    // Both counters are restored directly, since setTweenReps would set the finished passes back
    // to 0.
    tween->tween_reps_dest = readNumberAttribute<std::int32_t>(node, "tween_reps_dest");
    tween->tween_reps_cur = readNumberAttribute<std::int32_t>(node, "tween_reps_cur");
    tween->trigger_line = readNumberAttribute<std::int32_t>(node, "trigger_line");
    tween->screenspace_name = readTextAttribute(node, "screenspace_name");
    tween->skip_condition = static_cast<TweenSkipCondition>(readNumberAttribute<std::int32_t>(node, "skip_condition"));
    // The lists keep whatever lengths the file gives them, even when the two differ.
    LoadValues(node, "initVals", tween->initVals);
    LoadValues(node, "destVals", tween->destVals);
    LoadValues(node, "extra_data", tween->extra_data);
    return tween;
}

}  // namespace tdl
