/*
 * Writes a movie to an XML node and rebuilds it from one. The base class handles the shared object
 * data, and a "properties" child carries the file, the repeat flag, the chroma key and the finish
 * type. Loading creates the object, restores its base data, opens the file and then lays the saved
 * settings and play state over what the opening set.
 */
#include <pugixml.hpp>

#include "80.Obj/Media/Movie/NMovie.h"
#include "81.Components/Playable/CPlayable.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

pugi::xml_node NMovie::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    const sMovie& state = GetState();
    NHelperXML::appendTextAttribute(properties, "playFilename", state.PlayFilepath().GetText());
    properties.append_attribute("repeat") = _repeat;
    properties.append_attribute("chromakey_use") = state.chromakey.use;
    properties.append_attribute("chromakey_debug") = state.chromakey.debug;
    state.chromakey.colour.SaveToData(properties.append_child("chromakey"));
    properties.append_attribute("similarity") = state.chromakey.similarity;
    properties.append_attribute("smoothness") = state.chromakey.smoothness;
    properties.append_attribute("spill") = state.chromakey.spill;
    properties.append_attribute("on_finish_display_type") = state.on_finish_display_type;
    return properties;
}

std::shared_ptr<NMovie> NMovie::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto obj = std::make_shared<NMovie>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    const pugi::xml_node properties = obj_node.child("properties");
    CPlayable& playable = obj->GetState(NStateGetMethod::PUSH).GetComponent<CPlayable>();
    // Kept before the reset on the next line: loadMovieFromFile accepts only not_started, while
    // the data just loaded may hold another state.
    const PlayState saved = playable.GetRecordedState();
    playable.SetPlayState(PlayState::not_started, false);
    // A file that no longer plays leaves a movie that shows nothing and waits for nothing.
    std::ignore = obj->loadMovieFromFile(NFilepath(NHelperXML::readTextAttribute(properties, "playFilename")),
                                         properties.attribute("repeat").as_bool(false));
    // Read even when the file did not open, so the settings are kept; a missing attribute gives
    // its default, for example similarity 0.
    sMovie& state = obj->GetState(NStateGetMethod::PUSH);
    state.chromakey.use = properties.attribute("chromakey_use").as_bool(false);
    state.chromakey.debug = properties.attribute("chromakey_debug").as_bool(false);
    // Without the child, the colour keeps the value ChromaKey starts with.
    if (const pugi::xml_node colour = properties.child("chromakey")) state.chromakey.colour.LoadFromData(colour);
    state.chromakey.similarity = properties.attribute("similarity").as_float(0.f);
    state.chromakey.smoothness = properties.attribute("smoothness").as_float(0.f);
    state.chromakey.spill = properties.attribute("spill").as_float(0.f);
    state.on_finish_display_type = properties.attribute("on_finish_display_type").as_int(sMovie::kFinishHides);
    obj->InitPlayable();
    // Comes last, because loading sets playing and InitPlayable sets not_started, and either would
    // overwrite the saved state.
    obj->GetState().GetComponent<CPlayable>().SetPlayState(saved, false);
    return obj;
}

}  // namespace tdl
