/*
 * Saves a tile layer as a map path and a layer name rather than as tile data, and rebuilds it by
 * loading that map again. Both directions must use the same attribute names under "properties".
 */
#include <pugixml.hpp>

#include "80.Obj/Tilemap/NTilelayer.h"
#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

pugi::xml_node NTilelayer::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    // Without a map an empty path is written, so the element keeps its shape.
    NHelperXML::appendTextAttribute(properties, "filepathFromTdlTop",
                                    _buffer ? _buffer->_filepath.GetText() : tstring());
    NHelperXML::appendTextAttribute(properties, "_layer_name", _layer_name);
    return base;
}

// Create supplies the map and the layer name first; InitFromData then applies the saved object
// data to that layer.
std::shared_ptr<NTilelayer> NTilelayer::CreateFromData(const pugi::xml_node& obj_node) {
    const pugi::xml_node properties = obj_node.child("properties");
    auto layer = Create(NHelperXML::readTextAttribute(obj_node, "name"),
                        NHelperXML::readTextAttribute(properties, "filepathFromTdlTop"),
                        NHelperXML::readTextAttribute(properties, "_layer_name"));
    if (!TDL_CHECK_AS_IN(layer != nullptr, "obj", "CreateFromData")) return nullptr;
    if (!TDL_CHECK_AS_IN(layer->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) {
        return nullptr;
    }
    return layer;
}

}  // namespace tdl
