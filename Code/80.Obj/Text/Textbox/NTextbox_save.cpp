/*
 * Writes a text box into an XML element and builds an equal box from such an element. Plain
 * settings become attributes of a "properties" node, while colours, offsets, lists, glyphs and
 * rubies become its child nodes, and both directions must agree on the names. Loading goes in a
 * fixed order: font and style, settings, wait icons, letters, then the finished display and the
 * alignment, and the rubies last. Each ruby reading is a text box of its own, so saving and
 * loading repeat the same work one level down.
 */
#include <pugixml.hpp>

#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

namespace {

using CoreMath::ReadComponent;
using CoreMath::WriteComponent;

// The characters of a set as one text (in the set's order).
tstring CharsText(const std::unordered_set<wchar_t>& chars) { return tstring(chars.begin(), chars.end()); }

// Adds to the set: characters it already holds stay, and repeated ones count once.
void AddChars(std::unordered_set<wchar_t>& chars, const tstring& text) { chars.insert(text.begin(), text.end()); }

// The name of the picture the wait icon shows; empty without an icon.
tstring IconPicture(const WaitIconInfo& info) {
    if (!info.icon) return tstring();
    NState_Abstract& state = info.icon->GetAbstractState();
    // An icon without the animation component is saved with an empty name as well.
    return state.HasComponent<CSpriteAnimationCtrl>() ? state.GetComponent<CSpriteAnimationCtrl>().GetAnimName()
                                                      : tstring();
}

// pugixml gives 0 for a missing attribute. Where 0 and "not set" mean different things, as with
// textSpeed and absolute_offset, the caller tests for the attribute first.
int IntAttribute(const pugi::xml_node& node, const char* name) { return node.attribute(name).as_int(); }

}  // namespace

// Saves the current state only, and returns the "properties" node rather than the object's own
// node.
pugi::xml_node NTextbox::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    sTextbox& state = CurrentState();
    const TextboxSettings& settings = state.settings;
    const CFaceBuffer& style = state.face_style;
    pugi::xml_node properties = obj_node.append_child("properties");
    WriteComponent(properties, "width", settings.width);
    WriteComponent(properties, "height", settings.height);
    NHelperXML::appendTextAttribute(properties, "fontName", state.GetFontName().GetText());
    properties.append_attribute("fontSize").set_value(style.getCharacterSize());
    WriteComponent(properties, "textStyle", style.getTextStyle());
    WriteComponent(properties, "textShadow", settings.textShadow);
    // The thickness is whole pixels in a save.
    WriteComponent(properties, "textShadow:thickness", static_cast<int>(style.getOutlineThickness()));
    // Written only when the box has its own speed. A missing attribute and a saved 0 differ: the
    // first leaves the box on the general speeds, the second shows a text at once.
    if (settings.textSpeed) WriteComponent(properties, "textSpeed", *settings.textSpeed);
    WriteComponent(properties, "textAlignment", settings.textAlignment);
    WriteComponent(properties, "textFlowStrength", settings.textFlowStrength);
    WriteComponent(properties, "repeat_display", settings.repeat_display);
    WriteComponent(properties, "text_speed_follow_auto", settings.text_speed_follow_auto);
    WriteComponent(properties, "ignoreOverflow", settings.ignoreOverflow);
    WriteComponent(properties, "wordWrap", settings.wordWrap);
    WriteComponent(properties, "textVertical", settings.textVertical);
    WriteComponent(properties, "textLineSize", state.getTextLineSize());
    // The set has no fixed order, so equal sets may be written as different strings; only which
    // characters occur matters to the loader.
    NHelperXML::appendTextAttribute(properties, "auto_indent_chars", CharsText(settings.auto_indent_chars));
    WriteComponent(properties, "auto_indent_offset", settings.auto_indent_offset);
    WriteComponent(properties, "auto_indent_offset_extra", settings.auto_indent_offset_extra);
    NHelperXML::appendTextAttribute(properties, "disallow_start_chars", CharsText(settings.disallow_start_chars));
    NHelperXML::appendTextAttribute(properties, "disallow_end_chars", CharsText(settings.disallow_end_chars));
    WriteComponent(properties, "read_transition_dest_alpha", settings.read_transition_dest_alpha);
    WriteComponent(properties, "read_transition_ms", settings.read_transition_ms);
    NHelperXML::appendTextAttribute(properties, "text_overflow_next", settings.text_overflow_next);
    WriteComponent(properties, "cur_text_is_from_skippable_line", settings.cur_text_is_from_skippable_line);
    // This attribute shares its name with the "text" child node further down. The loader rebuilds
    // the letters from that node's glyphs.
    NHelperXML::appendTextAttribute(properties, "text", state.text);

    style.getFillColor().SaveToData(properties.append_child("fill_colour"));
    // The child node "textShadow" holds the colour, while the attribute of the same name holds the
    // number passed to SetTextShadow. pugixml keeps attributes and child nodes apart, so the two
    // don't collide.
    style.getOutlineColor().SaveToData(properties.append_child("textShadow"));
    style.getOutlineOffset().SaveToData(properties.append_child("textShadow_offset"));
    settings.extra_spacing.SaveToData(properties.append_child("extra_spacing"));
    // The path and row number of each source row let ReloadTableText fetch the text again after
    // loading. The node order matters, as the rows are joined in that order.
    pugi::xml_node tables = properties.append_child("table_text_infos");
    for (const TableTextInfo& info : settings.table_text_infos) {
        pugi::xml_node row = tables.append_child("TableTextInfo");
        NHelperXML::appendTextAttribute(row, "filepath_from_tdl_top", info.filepath_from_tdl_top);
        WriteComponent(row, "row_number", info.row_number);
    }
    // The node's presence is what tells the loader that the colour is set.
    if (settings.colour_skippable) settings.colour_skippable->SaveToData(properties.append_child("colour_skippable"));
    pugi::xml_node icons = properties.append_child("waitIcons");
    // Every icon gets a node, even one without a picture, because the loader numbers the icons by
    // their position and a gap would shift the later ones.
    for (const WaitIconInfo& info : state.waitIcons) {
        pugi::xml_node icon = icons.append_child("iconInfo");
        WriteComponent(icon, "position_type", info.position_type);
        NHelperXML::appendTextAttribute(icon, "filename", IconPicture(info));
        info.offset.SaveToData(icon.append_child("offset"));
    }
    // The backlog's box shows lines it is given again: its glyphs are not kept.
    if (getNType() == NType::sysBacklogTextbox) return properties;
    pugi::xml_node text = properties.append_child("text");
    // A line without letters still gets its node, so blank lines and the line count survive a
    // load.
    for (const auto& line : state.lines) {
        pugi::xml_node lineNode = text.append_child("line");
        for (const auto& face : line) std::ignore = face->SaveObjToDataDFS(lineNode);
    }
    pugi::xml_node rubies = properties.append_child("ruby");
    // The map's key is not written on its own; the loader takes it from start_idx.
    for (const auto& [start, ruby] : state.ruby_texts) {
        pugi::xml_node rubyNode = rubies.append_child("rubyText");
        NHelperXML::appendTextAttribute(rubyNode, "word", ruby.word);
        NHelperXML::appendTextAttribute(rubyNode, "ruby", ruby.ruby);
        WriteComponent(rubyNode, "start_idx", ruby.start_idx);
        WriteComponent(rubyNode, "end_idx", ruby.end_idx);
        // Left out when the markup gave no position, so that the loaded ruby also counts as having
        // none.
        if (ruby.absolute_offset) WriteComponent(rubyNode, "absolute_offset", *ruby.absolute_offset);
        NHelperXML::appendTextAttribute(rubyNode, "custom_font", ruby.custom_font);
        if (ruby.ruby_textbox) std::ignore = ruby.ruby_textbox->SaveObjToDataDFS(rubyNode);
    }
    return properties;
}

// Each failed check returns null, and the half-built box goes with its last pointer. The size of
// -1 by -1 is only a placeholder until SetSize gets the saved numbers.
std::shared_ptr<NTextbox> NTextbox::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto box = std::make_shared<NTextbox>(NType::undefined, NHelperXML::readTextAttribute(obj_node, "name"), -1, -1);
    if (!TDL_CHECK_AS_IN(box->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    // Done before the state is fetched, so everything below fills a state that belongs to this
    // box.
    box->OwnStates();
    const pugi::xml_node properties = obj_node.child("properties");
    sTextbox& state = box->CurrentState();
    TextboxSettings& settings = state.settings;
    state.SetSize(IntAttribute(properties, "width"), IntAttribute(properties, "height"));
    const tstring fontName = NHelperXML::readTextAttribute(properties, "fontName");
    // A box whose font can't be loaded is given up here, before any style or letter is read.
    if (!TDL_CHECK_AS_IN(state.loadFontFromFile(fontName), "state.loadFontFromFile(fontName)", "CreateFromData")) {
        return nullptr;
    }
    state.face_style.setCharacterSize(properties.attribute("fontSize").as_uint());
    state.face_style.setTextStyle(IntAttribute(properties, "textStyle"));
    state.face_style.setFillColor(GradientColour(properties.child("fill_colour")));
    // Offset and colour are read first because SetTextShadow takes all four shadow values in one
    // call.
    CoreMath::Vector2<int> shadowOffset;
    shadowOffset.LoadFromData(properties.child("textShadow_offset"));
    CoreMath::Colour shadowColour;
    shadowColour.LoadFromData(properties.child("textShadow"));
    state.SetTextShadow(IntAttribute(properties, "textShadow"),
                        static_cast<float>(IntAttribute(properties, "textShadow:thickness")), shadowOffset,
                        shadowColour);
    // Tests the attribute itself, so a saved speed of 0 is still taken over as the box's own
    // speed.
    if (properties.attribute("textSpeed")) settings.textSpeed = IntAttribute(properties, "textSpeed");
    settings.textLineSize = IntAttribute(properties, "textLineSize");
    ReadComponent(properties, "textAlignment", settings.textAlignment);
    ReadComponent(properties, "textFlowStrength", settings.textFlowStrength);
    ReadComponent(properties, "repeat_display", settings.repeat_display);
    ReadComponent(properties, "text_speed_follow_auto", settings.text_speed_follow_auto);
    ReadComponent(properties, "ignoreOverflow", settings.ignoreOverflow);
    ReadComponent(properties, "wordWrap", settings.wordWrap);
    ReadComponent(properties, "textVertical", settings.textVertical);
    AddChars(settings.auto_indent_chars, NHelperXML::readTextAttribute(properties, "auto_indent_chars"));
    ReadComponent(properties, "auto_indent_offset", settings.auto_indent_offset);
    ReadComponent(properties, "auto_indent_offset_extra", settings.auto_indent_offset_extra);
    AddChars(settings.disallow_start_chars, NHelperXML::readTextAttribute(properties, "disallow_start_chars"));
    AddChars(settings.disallow_end_chars, NHelperXML::readTextAttribute(properties, "disallow_end_chars"));
    // An element without this node keeps the spacing the new settings started with.
    if (const pugi::xml_node spacing = properties.child("extra_spacing")) settings.extra_spacing.LoadFromData(spacing);
    ReadComponent(properties, "read_transition_dest_alpha", settings.read_transition_dest_alpha);
    ReadComponent(properties, "read_transition_ms", settings.read_transition_ms);
    for (const pugi::xml_node& row : properties.child("table_text_infos").children()) {
        settings.table_text_infos.push_back(
            {NHelperXML::readTextAttribute(row, "filepath_from_tdl_top"), IntAttribute(row, "row_number")});
    }
    if (const pugi::xml_node skippable = properties.child("colour_skippable")) {
        settings.colour_skippable = GradientColour(skippable);
    }
    settings.text_overflow_next = NHelperXML::readTextAttribute(properties, "text_overflow_next");
    ReadComponent(properties, "cur_text_is_from_skippable_line", settings.cur_text_is_from_skippable_line);

    // Counts the icons from 0 in node order, which gives each the index it had in the saved list;
    // index 0 is the one SetTextAlignment places.
    int index = 0;
    for (const pugi::xml_node& icon : properties.child("waitIcons").children()) {
        // A child with another name fails the whole load instead of being skipped.
        if (!TDL_CHECK_AS_IN(std::string_view(icon.name()) == "iconInfo", "std::string(child.name()) == \"iconInfo\"",
                             "CreateFromData")) {
            return nullptr;
        }
        CoreMath::Vector2<float> offset;
        offset.LoadFromData(icon.child("offset"));
        state.SetWaitIcon(index++, IntAttribute(icon, "position_type"), NHelperXML::readTextAttribute(icon, "filename"),
                          offset);
    }

    state.ClearText();
    // The node is absent for the backlog's box, which then stays without lines. Otherwise a new
    // line is opened before its letters are added, so the breaks come from the nodes and no layout
    // is run.
    if (const pugi::xml_node text = properties.child("text")) {
        for (const pugi::xml_node& line : text.children()) {
            state.lines.emplace_back();
            for (const pugi::xml_node& glyph : line.children()) {
                const std::shared_ptr<NFace> face = NFace::CreateFromData(glyph);
                if (!TDL_CHECK_AS_IN(face != nullptr, "face", "CreateFromData")) return nullptr;
                state.AddLetter(face);
            }
        }
    }
    // Needs the letters in place, since it shows the text the box holds at that moment; a loaded
    // box therefore doesn't start a reveal.
    box->FinishTextDisplay();
    // Comes after the icons and the letters, because it measures the last letter and places the
    // first icon from it.
    box->SetTextAlignment(IntAttribute(properties, "textAlignment"));

    // SetTextAlignment asks for its state with PUSH, so the current state may no longer be the one
    // `state` refers to and is fetched again.
    sTextbox& loaded = box->CurrentState();
    loaded.ruby_texts.clear();
    // The rubies come back from their own saved boxes; placeRubyTexts is not called for them.
    for (const pugi::xml_node& rubyNode : properties.child("ruby").children()) {
        const pugi::xml_node rubyBoxNode = rubyNode.child("obj");
        if (!TDL_CHECK_AS_IN(!rubyBoxNode.empty(), "!rubyTextboxNode.empty()", "CreateFromData")) return nullptr;
        RubyInfo info;
        // Calls this same function for the reading's box, so a failure inside it also makes the
        // outer load return null.
        info.ruby_textbox = CreateFromData(rubyBoxNode);
        if (!TDL_CHECK_AS_IN(info.ruby_textbox != nullptr, "info.ruby_textbox", "CreateFromData")) return nullptr;
        info.word = NHelperXML::readTextAttribute(rubyNode, "word");
        info.ruby = NHelperXML::readTextAttribute(rubyNode, "ruby");
        info.start_idx = IntAttribute(rubyNode, "start_idx");
        info.end_idx = IntAttribute(rubyNode, "end_idx");
        if (rubyNode.attribute("absolute_offset")) info.absolute_offset = IntAttribute(rubyNode, "absolute_offset");
        info.custom_font = NHelperXML::readTextAttribute(rubyNode, "custom_font");
        // A word on the letters 5 and 6 has start_idx 5 and end_idx 6 and is stored under the key
        // 5. Moving the struct leaves its int members unchanged, so the key is right whichever
        // argument is used first.
        loaded.ruby_texts.emplace(info.start_idx, std::move(info));
    }
    return box;
}

}  // namespace tdl
