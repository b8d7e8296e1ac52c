/*
 * Turns a SysVars record into the XML of a save slot and builds a new record from that XML.
 * SaveToData passes a SettingsWriter through the Visit functions for the plain members, then calls
 * a Save function for each container. CreateFromData and CreateFromSlot take the same route with a
 * SettingsReader and the matching Load functions. Members are LineTrackVar histories: saving takes
 * the current value, while loading starts a new entry and fills it in place. A Save function and
 * its Load partner must agree on element and attribute names, since nothing else ties them
 * together.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>

#include "00.Core/VNState/AutoShaderData.h"
#include "00.Core/VNState/SysVars.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

// The system variables in a save slot: one "SysVars" element. The plain settings are
// attributes, walked by one list for both directions so that a name can never be written
// under one spelling and read under another; the containers are child elements.

namespace tdl {

namespace {

using NHelperXML::appendTextAttribute;
using NHelperXML::readTextAttribute;

// Saving reads each member's current value.
class SettingsWriter {
public:
    // The node is a handle, so the copy kept here still writes into the caller's document.
    explicit SettingsWriter(pugi::xml_node node) : _node(node) {}

    // Returns a reference so that the Visit templates compile alike for writer and reader. The
    // writer's other methods take the value by copy or const reference and so leave the record
    // unchanged.
    template <class T>
    T& slot(LineTrackVar<T>& member) {
        return member.getCurVal(true);
    }

    // Appending does not look for an attribute of the same name, so a name must be used once per
    // element. A second one would be written too, but a lookup by name finds the first.
    void integer(const char* name, std::int32_t value) { _node.append_attribute(name).set_value(value); }
    // A one-byte member is written as its number, sign-extended.
    template <class Byte>
    void byte(const char* name, Byte value) {
        // With the cast, an unsigned 200 is written as -56. The reader narrows -56 to the same
        // eight bits, which gives 200 again in an unsigned byte.
        integer(name, static_cast<std::int8_t>(value));
    }
    // Writes the same text as integer; the two differ only on loading, where the reader parses
    // this one through 64 bits.
    void longInt(const char* name, std::int32_t value) { integer(name, value); }
    void uint64(const char* name, std::uint64_t value) {
        // The cast picks one set_value overload whatever type std::uint64_t stands for on the
        // platform, and matches as_ullong on the reading side.
        _node.append_attribute(name).set_value(static_cast<unsigned long long>(value));
    }
    void boolean(const char* name, bool value) { _node.append_attribute(name).set_value(value); }
    void floating(const char* name, float value) { _node.append_attribute(name).set_value(value); }
    void text(const char* name, const tstring& value) { appendTextAttribute(_node, name, value); }
    void path(const char* name, const NFilepath& value) { text(name, value.GetText()); }
    // One colour becomes four attributes: the prefix "clear" gives clear.r, clear.g, clear.b and
    // clear.a.
    void colour(const std::string& prefix, const CoreMath::Colour& value) {
        floating((prefix + ".r").c_str(), value.r);
        floating((prefix + ".g").c_str(), value.g);
        floating((prefix + ".b").c_str(), value.b);
        floating((prefix + ".a").c_str(), value.a);
    }

private:
    pugi::xml_node _node;
};

// Loading puts each value into a fresh entry at the current line of a new record.
class SettingsReader {
public:
    explicit SettingsReader(pugi::xml_node node) : _node(node) {}

    // Starts the new entry as a copy of the default and returns a reference to it, through which
    // the other methods then fill it. Call it once for each member: a second call would start from
    // the default again and lose the fields already read.
    template <class T>
    T& slot(LineTrackVar<T>& member) {
        return member.setCurVal(member._default);
    }

    // The assignment is unconditional, so an absent attribute gives 0 and not the default that
    // slot put there. The same goes for the other numbers, and an absent boolean becomes false.
    void integer(const char* name, std::int32_t& value) { value = _node.attribute(name).as_int(); }
    template <class Byte>
    void byte(const char* name, Byte& value) {
        value = static_cast<Byte>(_node.attribute(name).as_int());
    }
    void longInt(const char* name, std::int32_t& value) {
        // Parsing as 64 bits before narrowing keeps the bit pattern of a value written as
        // unsigned: 4294967295 becomes -1, where as_int would stop at the largest 32-bit value.
        value = static_cast<std::int32_t>(_node.attribute(name).as_llong());
    }
    void uint64(const char* name, std::uint64_t& value) { value = _node.attribute(name).as_ullong(); }
    void boolean(const char* name, bool& value) { value = _node.attribute(name).as_bool(); }
    void floating(const char* name, float& value) { value = _node.attribute(name).as_float(); }
    void text(const char* name, tstring& value) { value = readTextAttribute(_node, name); }
    // No message-box script is the usual case, saved as an empty text: it stays the empty
    // path rather than being reported as a broken one.
    void path(const char* name, NFilepath& value) {
        const tstring text = readTextAttribute(_node, name);
        value = text.empty() ? NFilepath() : NFilepath(text);
    }
    // A channel is read back as a whole number: its fraction is dropped.
    void colour(const std::string& prefix, CoreMath::Colour& value) {
        value = CoreMath::Colour(Channel(prefix + ".r"), Channel(prefix + ".g"), Channel(prefix + ".b"),
                                 Channel(prefix + ".a"));
    }

private:
    float Channel(const std::string& name) const { return static_cast<float>(_node.attribute(name.c_str()).as_uint()); }

    pugi::xml_node _node;
};

// The attributes of "Settings", in the order they are written.
template <class Io>
void VisitSettings(SysVars& v, Io& io) {
    // A member with several fields has its slot taken once and kept in a reference, as the
    // reader's slot makes a new default entry at each call. A new setting needs just one line here
    // to be both saved and loaded, but renaming an attribute makes older slots read as if it were
    // absent.
    auto& voice = io.slot(v.sysVoicePlayConfig);
    io.byte("sysVoicePlayConfig.method", voice.method);
    io.integer("sysVoicePlayConfig.fadeout_ms", voice.fadeout_ms);
    io.text("title_suffix", io.slot(v.title_suffix));
    io.path("sysMsgboxScript", io.slot(v.sysMsgboxScript));
    io.boolean("errorOnNoCommandMatch", io.slot(v.errorOnNoCommandMatch));
    io.boolean("errorOnSameLayerObjects", io.slot(v.errorOnSameLayerObjects));
    io.integer("mouseCursorAutoHide_ms", io.slot(v.mouseCursorAutoHide_ms));
    io.boolean("allow_render", io.slot(v.allow_render));
    io.boolean("use_depth_test", io.slot(v.use_depth_test));
    io.boolean("object_sort_by_camera_z", io.slot(v.object_sort_by_camera_z));
    io.boolean("object_sort_on_camera_to_front", io.slot(v.object_sort_on_camera_to_front));
    io.integer("light_mode", io.slot(v.light_mode));
    auto& render = io.slot(v.render_filter_from_obj);
    io.text("render_filter_from_obj.name", render.name);
    io.integer("render_filter_from_obj.distance_squared", render.distance_squared);
    io.boolean("render_filter_from_obj.includes_z", render.includes_z);
    auto& collision = io.slot(v.collision_filter_from_obj);
    io.text("collision_filter_from_obj.name", collision.name);
    io.integer("collision_filter_from_obj.distance_squared", collision.distance_squared);
    io.boolean("collision_filter_from_obj.includes_z", collision.includes_z);
    io.boolean("run_physics", io.slot(v.run_physics));
    io.integer("physics_entry_allowance", io.slot(v.physics_entry_allowance));
    io.longInt("prevent_scripts_under_unique_id", io.slot(v.prevent_scripts_under_unique_id));
    io.byte("save_text_method", io.slot(v.save_text_method));
    io.colour("windowClearColour", io.slot(v.windowClearColour));
    io.colour("clear", io.slot(v.clear));
    io.byte("imageDefaultQuality", io.slot(v.imageDefaultQuality));
    io.boolean("bgmAutoContinue", io.slot(v.bgmAutoContinue));
    io.boolean("logAmplitude", io.slot(v.logAmplitude));
    io.floating("default_walk_speed_ms_per_unit", io.slot(v.default_walk_speed_ms_per_unit));
    io.text("noSaveRange", io.slot(v.noSaveRange));
    io.text("noSaveScreenshotRange", io.slot(v.noSaveScreenshotRange));
    io.byte("rollbackPointAutoAddMethod", io.slot(v.rollbackPointAutoAddMethod));
    io.integer("rollbackPointsMax", io.slot(v.rollbackPointsMax));
    auto& resources = io.slot(v.resources);
    io.text("resources.image_untouched", resources.image_untouched);
    io.text("resources.image_touched", resources.image_touched);
    io.text("resources.image_clicked", resources.image_clicked);
    io.text("resources.sound_touched", resources.sound_touched);
    io.text("resources.sound_clicked", resources.sound_clicked);
    io.text("resources.image_highlighted", resources.image_highlighted);
    io.text("resources.image_disabled", resources.image_disabled);
    io.text("backlog_current_speaker", io.slot(v.backlog_current_speaker));
    io.text("backlog_new_page_prefix", io.slot(v.backlog_new_page_prefix));
    auto& offset = io.slot(v.backlog_voice_button_offset);
    io.integer("backlog_voice_button_offset.x", offset.x);
    io.integer("backlog_voice_button_offset.y", offset.y);
    io.boolean("backlog_overwrite_playing_voices", io.slot(v.backlog_overwrite_playing_voices));
    auto& mask = io.slot(v.autoApplyMask);
    io.boolean("autoApplyMask.use", mask.use);
    io.text("autoApplyMask.mask_name", mask.mask_name);
    io.boolean("autoApplyMask.mask_inverse", mask.mask_inverse);
    io.uint64("releaseUnusedMemoryAutoBound", io.slot(v.releaseUnusedMemoryAutoBound));
}

// Works as VisitSettings does, but its attributes belong on the "EntityRelated" element, so the
// caller has to pass a reader or writer made for that node.
template <class Io>
void VisitEntityRelated(SysVars& v, Io& io) {
    io.text("curBacklogUseTextboxName", io.slot(v.curBacklogUseTextboxName));
    io.text("curUseTextareaName", io.slot(v.curUseTextareaName));
    io.boolean("textOverflowAutoWait", io.slot(v.textOverflowAutoWait));
    io.byte("textAutoWait", io.slot(v.textAutoWait));
    io.boolean("textAutoNewline", io.slot(v.textAutoNewline));
    io.boolean("restoreReadOnContinue", io.slot(v.restoreReadOnContinue));
}

// ---- the containers, written

void SaveNameSet(pugi::xml_node parent, const char* element, const std::unordered_set<tstring>& names) {
    // The element is written even for an empty set. The names follow the set's hash order, so two
    // equal sets may be written differently; loading does not depend on the order.
    pugi::xml_node node = parent.append_child(element);
    for (const tstring& name : names) appendTextAttribute(node.append_child("name"), "name", name);
}

// Writes the stack from front to back. LoadScreenSpaces appends in document order, so the same
// entry is at the bottom after a round trip.
void SaveScreenSpaces(pugi::xml_node settings, const std::list<SysVars::ScreenSpaceInfo>& stack) {
    pugi::xml_node node = settings.append_child("screenSpaceStack");
    for (const SysVars::ScreenSpaceInfo& info : stack) {
        SettingsWriter space(node.append_child("screenSpace"));
        space.text("name", info.name);
        space.longInt("source_parser_unique_id", info.source_parser_unique_id);
        space.boolean("can_ignore_on_return_to_main", info.can_ignore_on_return_to_main);
        space.text("created_at", info.created_at);
    }
}

// Each map entry becomes one "info" element holding the screen space's name and its range, and
// LoadTouchFilters uses the name as the key again.
void SaveTouchFilters(pugi::xml_node settings, const SysVars::TouchFilterRangeStates& filters) {
    pugi::xml_node node = settings.append_child("touchFilterRange");
    for (const auto& [screenspace, range] : filters) {
        SettingsWriter info(node.append_child("info"));
        info.text("screenspace", screenspace);
        info.integer("range", range);
    }
}

void SaveButtonGroups(pugi::xml_node settings, const SysVars::ButtonWaitGroupStates& groups) {
    pugi::xml_node node = settings.append_child("btn_wait_group_prefixes");
    for (const auto& [prefix, group] : groups) {
        pugi::xml_node groupNode = node.append_child("btn_wait_group_prefix");
        // Both temporary writers wrap the same node, so the two attributes land on one element.
        SettingsWriter(groupNode).text("prefix", prefix);
        SettingsWriter(groupNode).boolean("one_clicked", group.one_clicked);
        // Appended even when the group has no names, because LoadButtonGroups rejects a whole slot
        // in which a group lacks this element.
        pugi::xml_node names = groupNode.append_child("names");
        for (const tstring& name : group.names) {
            // An empty name is left out here and also skipped on loading, so it never survives a
            // round trip.
            if (!name.empty()) appendTextAttribute(names.append_child("name"), "name", name);
        }
    }
}

void SaveAnimations(pugi::xml_node parent, const SysVars::AnimResCache& animations) {
    pugi::xml_node node = parent.append_child("Animations");
    for (const auto& [name, info] : animations) {
        SettingsWriter anim(node.append_child("animRes"));
        anim.text("name", name);
        anim.integer("type", info.type);
        // The token list is stored as a single text attribute; SplitTokens turns it back into a
        // list.
        anim.text("tokens", NHelper::joinTokens(info.tokens));
        anim.boolean("cacheLight", info.cacheLight);
    }
}

void SaveCustomTextures(pugi::xml_node parent, const SysVars::CustomTextures& textures) {
    pugi::xml_node node = parent.append_child("CustomTextures");
    for (const auto& [name, tokens] : textures) {
        SettingsWriter texture(node.append_child("texture"));
        texture.text("name", name);
        texture.text("tokens", NHelper::joinTokens(tokens));
    }
}

void SaveVoiceAutoRes(pugi::xml_node parent, const SysVars::VoiceAutoRes& voices) {
    pugi::xml_node node = parent.append_child("voiceAutoRes");
    for (const auto& [name, voice] : voices) {
        SettingsWriter info(node.append_child("info"));
        info.text("name", name);
        info.text("format", voice.format);
        info.integer("next_number", voice.next_number);
        info.text("volume_var", voice.volume_var);
        info.text("volume_on_var", voice.volume_on_var);
    }
}

// `key` names the attribute of the entry's key: the pattern or the command word.
void SaveMacros(pugi::xml_node parent, const char* element, const char* key, const SysVars::MacroRes& macros) {
    pugi::xml_node node = parent.append_child(element);
    for (const auto& [name, macro] : macros) {
        SettingsWriter info(node.append_child("info"));
        info.text(key, name);
        info.text("result", macro.result);
        info.text("created_at", macro.created_at);
        // Zero is expressed by leaving the attribute out: as_ullong gives 0 for an absent
        // attribute, so LoadMacros gets the same value back.
        if (macro.order != 0) info.uint64("order", macro.order);
    }
}

// Flattens three nested maps into one list, repeating the outer keys on each element. A screen
// space with two keys of two states each gives four "KeyTrigger" elements. An outer entry with
// nothing inside leaves no trace and is absent after loading.
void SaveKeyTriggers(pugi::xml_node inputTriggers, const SysVars::KeyTriggerMap& triggers) {
    pugi::xml_node node = inputTriggers.append_child("KeyTriggers");
    for (const auto& [screenspace, keys] : triggers) {
        for (const auto& [key, states] : keys) {
            for (const auto& [keystate, info] : states) {
                SettingsWriter trigger(node.append_child("KeyTrigger"));
                trigger.text("screenspace", screenspace);
                trigger.text("key", key);
                trigger.byte("keystate", keystate);
                trigger.text("trigger_function", info.trigger_function);
                trigger.text("created_at", info.created_at);
                // Left out when zero, which the loader reads back as zero.
                if (info.trigger_function_macros_seen != 0) {
                    trigger.uint64("trigger_function_macros_seen", info.trigger_function_macros_seen);
                }
            }
        }
    }
}

// Flattens the two levels, event and then trigger_on, in the same way as the key triggers: an
// event with three trigger_on values gives three "Trigger" elements that share the event text.
void SaveEvents(pugi::xml_node parent, const SysVars::Events& events) {
    pugi::xml_node node = parent.append_child("Events");
    for (const auto& [event, triggers] : events) {
        for (const auto& [triggerOn, command] : triggers) {
            SettingsWriter trigger(node.append_child("Trigger"));
            trigger.text("event", event);
            trigger.integer("trigger_on", triggerOn);
            trigger.text("cmd", command.cmd);
            if (command.cmd_macros_seen != 0) trigger.uint64("cmd_macros_seen", command.cmd_macros_seen);
        }
    }
}

// Only the data variables: the global ones live in the global document, the others end
// with the run.
bool SaveDataVariables(pugi::xml_node parent, const SysVars::UserVars& vars) {
    pugi::xml_node varsNode = parent.append_child("Variables");
    for (const auto& varPair : vars) {
        // The range is tested before the write, so a variable of another range can neither appear
        // in the slot nor make the save fail.
        if (varPair.second.range != VNVarRange::DATA) continue;
        // The first variable that fails ends the loop. Those written before it stay in the element
        // and the rest are missing, so on false the caller holds an incomplete "Variables"
        // element.
        if (!TDL_CHECK_AS_IN(varPair.second.SaveObjToData(varsNode, varPair.first),
                             "varPair.second.SaveObjToData(varsNode, varPair.first.c_str())", "SaveToData")) {
            return false;
        }
    }
    return true;
}

// ---- the containers, read

std::vector<tstring> SplitTokens(const pugi::xml_node& node) {
    // The counterpart of joinTokens in SaveAnimations and SaveCustomTextures. Both sides have to
    // change together, or saved token lists come back split differently.
    return NHelper::tokenizeLine(readTextAttribute(node, "tokens"), {});
}

// Starts from an empty set instead of the default, so the loaded set holds just what the slot
// lists. An absent element has no children and gives an empty set; a repeated name is stored once.
void LoadNameSet(const pugi::xml_node& node, LineTrackVar<std::unordered_set<tstring>>& member) {
    std::unordered_set<tstring>& names = member.setCurVal({});
    for (const pugi::xml_node& child : node.children()) names.insert(readTextAttribute(child, "name"));
}

void LoadScreenSpaces(const pugi::xml_node& settings, LineTrackVar<std::list<SysVars::ScreenSpaceInfo>>& member) {
    // The new entry starts empty, as starting from the default would put the saved stack on top of
    // the default's own screen spaces. The default is used only if nothing was read.
    std::list<SysVars::ScreenSpaceInfo>& stack = member.setCurVal({});
    for (const pugi::xml_node& child : settings.child("screenSpaceStack").children()) {
        SettingsReader space(child);
        // The entry is added first and filled through its reference, which stays valid because
        // list elements do not move when more are appended.
        SysVars::ScreenSpaceInfo& info = stack.emplace_back();
        space.text("name", info.name);
        space.longInt("source_parser_unique_id", info.source_parser_unique_id);
        space.boolean("can_ignore_on_return_to_main", info.can_ignore_on_return_to_main);
        space.text("created_at", info.created_at);
    }
    // The rest of the engine takes the main screen space to be at the bottom; a slot
    // without screen spaces must not leave the game with none open.
    if (stack.empty()) stack = member._default;
}

void LoadTouchFilters(const pugi::xml_node& settings, LineTrackVar<SysVars::TouchFilterRangeStates>& member) {
    SysVars::TouchFilterRangeStates& filters = member.setCurVal({});
    for (const pugi::xml_node& child : settings.child("touchFilterRange").children()) {
        // A screen space listed twice keeps the later range.
        filters[readTextAttribute(child, "screenspace")] = child.attribute("range").as_int();
    }
}

bool LoadButtonGroups(const pugi::xml_node& settings, LineTrackVar<SysVars::ButtonWaitGroupStates>& member) {
    const pugi::xml_node node = settings.child("btn_wait_group_prefixes");
    // A slot without this element is accepted, and the member is left as the new record made it.
    // What follows is strict: a child with the wrong name, or one without its "names" element,
    // makes the load fail.
    if (!node) return true;
    // Loaded groups are added to a copy of the default; a group with the same prefix as a default
    // one replaces it.
    SysVars::ButtonWaitGroupStates& groups = member.setCurVal(member._default);
    for (const pugi::xml_node& btn_wait_group_prefix_node : node.children()) {
        if (!TDL_CHECK_AS_IN(std::string(btn_wait_group_prefix_node.name()) == "btn_wait_group_prefix",
                             "tstring(btn_wait_group_prefix_node.name()) == L\"btn_wait_group_prefix\"",
                             "CreateFromData")) {
            return false;
        }
        const pugi::xml_node names_node = btn_wait_group_prefix_node.child("names");
        if (!TDL_CHECK_AS_IN(static_cast<bool>(names_node), "names_node", "CreateFromData")) return false;
        SysVars::ButtonWaitGroup group;
        group.prefix = readTextAttribute(btn_wait_group_prefix_node, "prefix");
        group.one_clicked = btn_wait_group_prefix_node.attribute("one_clicked").as_bool();
        for (const pugi::xml_node& name : names_node.children()) {
            tstring text = readTextAttribute(name, "name");
            if (!text.empty()) group.names.insert(std::move(text));
        }
        // The prefix is both the map key and a field of the group. The subscript only reads it and
        // the move assignment replaces the mapped value, so key and field stay equal. A repeated
        // prefix replaces the earlier group entirely and does not merge the names.
        groups[group.prefix] = std::move(group);
    }
    return true;
}

// Without the element no new entry is made and the member stays as it was. SaveAutoShader writes
// no element when there is no shader, so this is the normal path for such a slot.
void LoadAutoShader(const pugi::xml_node& settings, LineTrackVar<SysVars::AutoShader>& member) {
    const pugi::xml_node node = settings.child("shader_auto_applied");
    if (!node) return;
    SysVars::AutoShader& shader = member.setCurVal(member._default);
    shader.layer_min = node.attribute("shader_auto_applied.layer_min").as_int();
    shader.layer_max = node.attribute("shader_auto_applied.layer_max").as_int();
    // The shader's own data is taken from the first child element, where Save is expected to have
    // put it. With no AutoShaderData installed the layer range is still loaded, and the shader
    // stays the default one.
    if (AutoShaderData* data = AutoShaderData::InstalledOrNull()) shader.shader = data->FromData(node.first_child());
}

void SaveAutoShader(pugi::xml_node settings, const SysVars::AutoShader& shader) {
    // Both a shader and an installed AutoShaderData are needed. If either is missing nothing is
    // written, so the layer range is not saved on its own.
    AutoShaderData* data = AutoShaderData::InstalledOrNull();
    if (!shader.shader || !data) return;
    pugi::xml_node node = settings.append_child("shader_auto_applied");
    node.append_attribute("shader_auto_applied.layer_min") = shader.layer_min;
    node.append_attribute("shader_auto_applied.layer_max") = shader.layer_max;
    data->Save(*shader.shader, node);
}

void LoadAnimations(const pugi::xml_node& node, LineTrackVar<SysVars::AnimResCache>& member) {
    // Starts from the default and adds to it, so default entries that the slot does not mention
    // remain. An entry of the same name is replaced. The loaders below that pass _default to
    // setCurVal do the same.
    SysVars::AnimResCache& animations = member.setCurVal(member._default);
    for (const pugi::xml_node& child : node.children()) {
        // The braces fill the fields by position: type, tokens, cacheLight. Reordering the members
        // of the struct would need the same change here.
        animations[readTextAttribute(child, "name")] = {child.attribute("type").as_int(), SplitTokens(child),
                                                        child.attribute("cacheLight").as_bool()};
    }
}

void LoadCustomTextures(const pugi::xml_node& node, LineTrackVar<SysVars::CustomTextures>& member) {
    SysVars::CustomTextures& textures = member.setCurVal(member._default);
    for (const pugi::xml_node& child : node.children()) textures[readTextAttribute(child, "name")] = SplitTokens(child);
}

void LoadVoiceAutoRes(const pugi::xml_node& node, LineTrackVar<SysVars::VoiceAutoRes>& member) {
    SysVars::VoiceAutoRes& voices = member.setCurVal(member._default);
    for (const pugi::xml_node& child : node.children()) {
        // Filled by position as well: format, next_number, volume_var, volume_on_var. The two last
        // are both texts, so swapping them would still compile.
        voices[readTextAttribute(child, "name")] = {
            readTextAttribute(child, "format"), child.attribute("next_number").as_int(),
            readTextAttribute(child, "volume_var"), readTextAttribute(child, "volume_on_var")};
    }
}

// Serves all three macro tables. The key must be the attribute name given to SaveMacros for the
// same table, "regex" or "registered_command"; otherwise the keys of the entries would not be
// found.
void LoadMacros(const pugi::xml_node& node, const char* key, LineTrackVar<SysVars::MacroRes>& member) {
    SysVars::MacroRes& macros = member.setCurVal(member._default);
    for (const pugi::xml_node& child : node.children()) {
        macros[readTextAttribute(child, key)] = {readTextAttribute(child, "result"),
                                                 readTextAttribute(child, "created_at"),
                                                 child.attribute("order").as_ullong()};
    }
}

// The count goes on past every macro loaded, also where a file left the count out.
void LoadLatestLineMacro(const pugi::xml_node& node, SysVars& loaded) {
    // Starts from the stored count, or 0 if absent, and raises it to the highest order among the
    // macros. With no count and orders 3 and 7 the result is 7; with a stored 9 it stays 9. The
    // macros must be loaded first, or there would be nothing to compare with.
    std::uint64_t latest = node.attribute("latest").as_ullong();
    for (const auto& entry : loaded.macros.peekLatest()) latest = std::max(latest, entry.second.order);
    loaded.latest_line_macro = latest;
}

void LoadKeyTriggers(const pugi::xml_node& node, LineTrackVar<SysVars::KeyTriggerMap>& member) {
    SysVars::KeyTriggerMap& triggers = member.setCurVal(member._default);
    for (const pugi::xml_node& child : node.children()) {
        // Undoes the sign extension of the writer: a saved -56 becomes 200, the key under which
        // the state was held.
        const auto keystate = static_cast<std::uint8_t>(child.attribute("keystate").as_int());
        // The subscripts create the missing outer maps on the way, which rebuilds the nesting from
        // the flat list. Two elements with the same screen space, key and state leave the later
        // one.
        triggers[readTextAttribute(child, "screenspace")][readTextAttribute(child, "key")][keystate] = {
            readTextAttribute(child, "trigger_function"), readTextAttribute(child, "created_at"),
            child.attribute("trigger_function_macros_seen").as_ullong()};
    }
}

void LoadEvents(const pugi::xml_node& node, LineTrackVar<SysVars::Events>& member) {
    SysVars::Events& events = member.setCurVal(member._default);
    for (const pugi::xml_node& child : node.children()) {
        // Rebuilds the two levels from the flat list; an absent "cmd_macros_seen" reads as 0,
        // matching the writer, which omits zero.
        events[readTextAttribute(child, "event")][child.attribute("trigger_on").as_int()] = {
            readTextAttribute(child, "cmd"), child.attribute("cmd_macros_seen").as_ullong()};
    }
}

// Every variable of the element, whatever its range.
void LoadVariables(const pugi::xml_node& node, LineTrackVar<SysVars::UserVars>& member) {
    // Gives no sign of a variable that could not be read: whatever CreateFromData returns is
    // stored. A caller that has to know uses LoadEveryVariable.
    SysVars::UserVars& vars = member.setCurVal(member._default);
    for (const pugi::xml_node& child : node.children())
        vars[readTextAttribute(child, "name")] = VNVar::CreateFromData(child);
}

// As LoadVariables, stopping at the first variable that cannot be read: its name. Each entry
// is made without a value and takes the one read (a name met again takes the later value),
// so that a slot of a hundred thousand variables makes no placeholder token for each.
std::optional<tstring> LoadEveryVariable(const pugi::xml_node& node, LineTrackVar<SysVars::UserVars>& member) {
    SysVars::UserVars& vars = member.setCurVal(member._default);
    // Counts the children first, so the table is sized once and does not rehash while it fills.
    // The existing size is added because the default's variables are already in it.
    vars.reserve(vars.size() + static_cast<std::size_t>(std::distance(node.begin(), node.end())));
    for (const pugi::xml_node& child : node.children()) {
        // Builds key and variable directly in the table, with a null value and a provisional
        // range. If the name is already there emplace changes nothing and returns the existing
        // entry, which the read below then overwrites.
        const auto entry =
            vars.emplace(std::piecewise_construct, std::forward_as_tuple(readTextAttribute(child, "name")),
                         std::forward_as_tuple(VNVarRange::TEMP_LOCAL, nullptr))
                .first;
        // On failure the unfinished entry and those before it stay in the member, so the record
        // must be discarded; CreateFromSlot does so.
        if (!entry->second.ReadFromData(child)) return entry->first;
    }
    return std::nullopt;
}

}  // namespace

// Appends to the given parent and returns false only when a data variable could not be written.
// Even then the element stays in the document, so the caller has to check the result before
// keeping the slot. The outcome of saving the global variables is not part of the result.
bool SysVars::SaveToData(pugi::xml_node parent, GlobalVarsRecord globals) {
    pugi::xml_node sysVarsNode = parent.append_child("SysVars");
    pugi::xml_node settings = sysVarsNode.append_child("Settings");
    SettingsWriter settingsWriter(settings);
    VisitSettings(*this, settingsWriter);
    SaveScreenSpaces(settings, screenSpaceStack.getCurVal(true));
    SaveTouchFilters(settings, touchFilterRange.getCurVal(true));
    SaveButtonGroups(settings, btn_wait_group_prefixes.getCurVal(true));
    SaveNameSet(settings, "scripts_to_prevent_load", scripts_to_prevent_load.getCurVal(true));
    SaveAutoShader(settings, shader_auto_applied.getCurVal(true));

    SettingsWriter entityWriter(sysVarsNode.append_child("EntityRelated"));
    VisitEntityRelated(*this, entityWriter);
    SaveAnimations(sysVarsNode, animResCache.getCurVal(true));
    SaveCustomTextures(sysVarsNode, customTextures.getCurVal(true));
    SaveVoiceAutoRes(sysVarsNode, voiceAutoRes.getCurVal(true));
    SaveMacros(sysVarsNode, "Macros", "regex", macros.getCurVal(true));
    // Adds the count to the "Macros" element made by the line above; before that call the lookup
    // would give a null node and the attribute would be lost. A zero count is left out and reads
    // back as 0.
    if (latest_line_macro != 0) SettingsWriter(sysVarsNode.child("Macros")).uint64("latest", latest_line_macro);
    SaveMacros(sysVarsNode, "CommandMacros", "registered_command", commandMacros.getCurVal(true));
    SaveMacros(sysVarsNode, "StringMacros", "regex", stringMacros.getCurVal(true));
    pugi::xml_node inputTriggers = sysVarsNode.append_child("InputTriggers");
    SaveKeyTriggers(inputTriggers, keyTriggers.getCurVal(true));
    SettingsWriter(inputTriggers).boolean("keyTriggersActive", keyTriggersActive.getCurVal(true));
    SaveNameSet(inputTriggers, "input_locked_screenspaces", input_locked_screenspaces.getCurVal(true));
    SaveEvents(sysVarsNode, events.getCurVal(true));
    // The result is kept and not returned at once, because the global variables may still have to
    // be saved.
    const bool varsSaved = SaveDataVariables(sysVarsNode, userVars.getCurVal(true));

    // A data variable that could not be written must not cost the player the global
    // variables as well: they are written whatever happened above.
    if (globals == GlobalVarsRecord::leave) return varsSaved;
    ScriptSide::Installed().SaveGlobalVars();
    return varsSaved;
}

namespace {

// Every member but the variables; null, after a failed check, when the element is
// malformed.
std::shared_ptr<SysVars> ReadAllButVariables(std::shared_ptr<SysVars> loaded, const pugi::xml_node& sysVarsNode) {
    // An absent child gives a null node, which pugixml lets one read like an empty element. A slot
    // without "Settings" is therefore not refused: its numbers become 0 and its booleans false.
    const pugi::xml_node settings = sysVarsNode.child("Settings");
    SettingsReader settingsReader(settings);
    VisitSettings(*loaded, settingsReader);
    LoadScreenSpaces(settings, loaded->screenSpaceStack);
    LoadTouchFilters(settings, loaded->touchFilterRange);
    // The one step here that can refuse the slot. The members filled so far are dropped with the
    // record, as the caller receives null instead.
    if (!LoadButtonGroups(settings, loaded->btn_wait_group_prefixes)) return nullptr;
    LoadNameSet(settings.child("scripts_to_prevent_load"), loaded->scripts_to_prevent_load);
    const pugi::xml_node inputTriggers = sysVarsNode.child("InputTriggers");
    LoadNameSet(inputTriggers.child("input_locked_screenspaces"), loaded->input_locked_screenspaces);
    LoadAutoShader(settings, loaded->shader_auto_applied);

    SettingsReader entityReader(sysVarsNode.child("EntityRelated"));
    VisitEntityRelated(*loaded, entityReader);
    LoadAnimations(sysVarsNode.child("Animations"), loaded->animResCache);
    LoadCustomTextures(sysVarsNode.child("CustomTextures"), loaded->customTextures);
    LoadVoiceAutoRes(sysVarsNode.child("voiceAutoRes"), loaded->voiceAutoRes);
    LoadMacros(sysVarsNode.child("Macros"), "regex", loaded->macros);
    // Has to come after the line macros are loaded, since it looks through their orders.
    LoadLatestLineMacro(sysVarsNode.child("Macros"), *loaded);
    LoadMacros(sysVarsNode.child("CommandMacros"), "registered_command", loaded->commandMacros);
    LoadMacros(sysVarsNode.child("StringMacros"), "regex", loaded->stringMacros);
    LoadKeyTriggers(inputTriggers.child("KeyTriggers"), loaded->keyTriggers);
    LoadEvents(sysVarsNode.child("Events"), loaded->events);
    // setCurVal returns a reference to the new entry, and boolean writes the saved value through
    // it. If the attribute is absent the triggers are inactive.
    SettingsReader(inputTriggers).boolean("keyTriggersActive", loaded->keyTriggersActive.setCurVal(false));
    return loaded;
}

}  // namespace

// Returns null when the "SysVars" element is absent or a button group is malformed. The variables
// come last and cannot make it fail, unlike in CreateFromSlot.
std::shared_ptr<SysVars> SysVars::CreateFromData(const pugi::xml_node& parent) {
    const pugi::xml_node sysVarsNode = parent.child("SysVars");
    if (!TDL_CHECK(sysVarsNode)) return nullptr;
    std::shared_ptr<SysVars> loaded = ReadAllButVariables(std::make_shared<SysVars>(), sysVarsNode);
    if (loaded) LoadVariables(sysVarsNode.child("Variables"), loaded->userVars);
    return loaded;
}

// The strict way to load. A null result with a name in unreadable means that this variable could
// not be read; null without a name means that the element is malformed. If "SysVars" itself is
// absent, unreadable is not touched, so pass it in empty.
std::shared_ptr<SysVars> SysVars::CreateFromSlot(const pugi::xml_node& parent, std::optional<tstring>& unreadable) {
    const pugi::xml_node sysVarsNode = parent.child("SysVars");
    if (!TDL_CHECK(sysVarsNode)) return nullptr;
    auto loaded = std::make_shared<SysVars>();
    // The variables are read before everything else, so an unreadable one ends the load before the
    // work on the other members. This order is possible because ReadAllButVariables leaves
    // userVars alone.
    unreadable = LoadEveryVariable(sysVarsNode.child("Variables"), loaded->userVars);
    if (unreadable) return nullptr;
    // Hands the record over with its variables already in it and gets the same one back, or null.
    return ReadAllButVariables(std::move(loaded), sysVarsNode);
}

}  // namespace tdl
