/*
 * Saves an emitter's current state and builds an emitter from such data. Three tables pair each
 * saved name with a member of the state, and both directions loop over the same tables, so what is
 * written under a name is read back into the same field. Times become attributes of "properties",
 * while vectors and colours become child elements of it. The picture name and the count are
 * handled by lines of their own in both methods, which have to be kept in step by hand.
 */
#include <pugixml.hpp>

#include "80.Obj/00/SavedNumbers.h"
#include "80.Obj/Particle/NParticleMaker.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

namespace {

using Vec3 = sParticleMaker::Vec3;
using Colour = sParticleMaker::Colour;

// The range elements in their saved order.
constexpr struct {
    const char* name;
    // A pointer to member names a field without naming an object, so one row serves for reading
    // from one state and writing to another. The row "acceleration" saves state.acceleration as a
    // child of that name and loads it from there.
    Vec3 sParticleMaker::*field;
} kVectors[] = {
    {"pos_range_min", &sParticleMaker::pos_range_min},
    {"pos_range_max", &sParticleMaker::pos_range_max},
    {"rotation_range_min", &sParticleMaker::rotation_range_min},
    {"rotation_range_max", &sParticleMaker::rotation_range_max},
    {"rotation_range_end_min", &sParticleMaker::rotation_range_end_min},
    {"rotation_range_end_max", &sParticleMaker::rotation_range_end_max},
    {"zoom_range_min", &sParticleMaker::zoom_range_min},
    {"zoom_range_max", &sParticleMaker::zoom_range_max},
    {"zoom_range_end_min", &sParticleMaker::zoom_range_end_min},
    {"zoom_range_end_max", &sParticleMaker::zoom_range_end_max},
    {"velocity_range_min", &sParticleMaker::velocity_range_min},
    {"velocity_range_max", &sParticleMaker::velocity_range_max},
    {"acceleration", &sParticleMaker::acceleration},
};

// The member's type is part of the pointer's type, so colours need a table apart from the vectors.
constexpr struct {
    const char* name;
    Colour sParticleMaker::*field;
} kColours[] = {
    {"colour_range_start_min", &sParticleMaker::colour_range_start_min},
    {"colour_range_start_max", &sParticleMaker::colour_range_start_max},
    {"colour_range_end_min", &sParticleMaker::colour_range_end_min},
    {"colour_range_end_max", &sParticleMaker::colour_range_end_max},
};

// A new time field needs just one row here to be both saved and loaded. Changing a name in a row
// cuts the field off from data saved under the old one.
constexpr struct {
    const char* name;
    float sParticleMaker::*field;
} kTimes[] = {
    {"spawn_delay_min_ms", &sParticleMaker::spawn_delay_min_ms},
    {"spawn_delay_max_ms", &sParticleMaker::spawn_delay_max_ms},
    {"lifetime_min_ms", &sParticleMaker::lifetime_min_ms},
    {"lifetime_max_ms", &sParticleMaker::lifetime_max_ms},
};

}  // namespace

pugi::xml_node NParticleMaker::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    // The ranges are taken from the current state alone; values that other script lines hold are
    // not written by this method.
    const sParticleMaker& state = CurrentState();
    pugi::xml_node properties = obj_node.append_child("properties");
    NHelperXML::appendTextAttribute(properties, "filepath_or_anim_name", state.filepath_or_anim_name);
    for (const auto& time : kTimes) CoreMath::WriteComponent(properties, time.name, state.*time.field);
    CoreMath::WriteComponent(properties, "count_max", static_cast<int>(state.count_max));
    for (const auto& vector : kVectors) (state.*vector.field).SaveToData(properties.append_child(vector.name));
    for (const auto& colour : kColours) (state.*colour.field).SaveToData(properties.append_child(colour.name));
    return base;
}

std::shared_ptr<NParticleMaker> NParticleMaker::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto obj = std::make_shared<NParticleMaker>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    // The state is fetched after InitFromData has succeeded, so the values read below go on top of
    // whatever that call left in it.
    sParticleMaker& state = obj->CurrentState();
    const pugi::xml_node properties = obj_node.child("properties");
    // Unlike Create, this method does not itself try to load the picture: a name that no longer
    // loads fails later, in the check in SpawnParticle.
    state.filepath_or_anim_name = NHelperXML::readTextAttribute(properties, "filepath_or_anim_name");
    for (const auto& time : kTimes) state.*time.field = SavedNumbers::ReadFloat(properties, time.name);
    state.count_max = NHelperXML::readNumberAttribute<std::int32_t>(properties, "count_max");
    for (const auto& vector : kVectors) SavedNumbers::ReadVector(properties, vector.name, state.*vector.field);
    for (const auto& colour : kColours) SavedNumbers::ReadColour(properties, colour.name, state.*colour.field);
    return obj;
}

}  // namespace tdl
