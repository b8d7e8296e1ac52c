#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// A light's state: where it is and its colour, whose alpha scales its strength.
class sLight : public NState_Abstract {
public:
    sLight();
};

// A point light on the 3D models: lit models take every light's position and colour at
// each draw. Draws nothing itself but its debug marker.
class NLight : public StateObj<sLight> {
public:
    // The most lights there may be, and the light slots of the lit model programs.
    static constexpr int g_max_lights = 12;

    explicit NLight(const tstring& name);

    // A new light, updated once.
    static std::shared_ptr<NLight> Create(const tstring& name);
    // The light a saved "obj" element describes; null, after a failed check, when its
    // components are refused.
    static std::shared_ptr<NLight> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override;
    // Scale changes never last; shows a red marker in the bounding-box display.
    void Render() override;
    // Position and colour travel in the components: an empty "properties" element.
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
};

}  // namespace tdl
