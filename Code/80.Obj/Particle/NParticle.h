#pragma once

#include <memory>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/NState_Abstract.h"
#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Vector3.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;

// A short-lived picture an emitter makes below itself (every one is named "vn_particle"):
// it moves under a constant acceleration and goes from its start colour, rotation and zoom
// to its end ones over its lifetime, then destroys itself. The particle is its own state,
// with one copy of its values and no per-line history; its emitter's play state (through
// the parent chain) runs, stops or pauses it.
class NParticle : public NObj, public NState_Abstract {
public:
    using Vec3 = CoreMath::Vector3<float>;

    NParticle();
    ~NParticle() override;

    // A particle showing the image or animation, sized to its picture; none when it does
    // not load (the loader has logged why).
    static std::shared_ptr<NParticle> Create(const tstring& filepath_or_anim_name);
    // The particle an "obj" element describes, going on from its saved age; none after a
    // failed check.
    static std::shared_ptr<NParticle> CreateFromData(const pugi::xml_node& obj_node);

    // Of its components only the transform has first and last steps: it keeps its world
    // matrix from the last step to the frame's draw, as other objects' transforms do.
    void Update_First() override;
    void Update() override;
    void Update_Last() override;
    void Update_Fixed() override {}
    void Render() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    NState_Abstract& GetAbstractState(const NStateGetMethod& method = NStateGetMethod::GET) override;

    float time_passed_ms = 0;
    float lifetime_ms = 0;
    Vec3 velocity;      // x, y, r in units per second
    Vec3 acceleration;  // x, y, r in units per second squared
    Vec3 rotation_start;
    Vec3 rotation_end;
    Vec3 zoom_start;
    Vec3 zoom_end;
    CoreMath::Colour colour_start;
    CoreMath::Colour colour_end;

private:
    // Colour, zoom and rotation at the life fraction `t`, then the step of motion over
    // `dt_ms`.
    void Animate(float t, double dt_ms);

    std::shared_ptr<CSpriteBuffer> _buffer;
};

}  // namespace tdl
