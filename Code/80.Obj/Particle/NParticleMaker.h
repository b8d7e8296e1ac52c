#pragma once

#include <cstdint>
#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Vector3.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NParticle;

// The state of a particle emitter at a script line: the picture its particles show and the
// ranges their values are drawn from. Positions are relative to the emitter; z of a
// position or velocity range is the layer value r; rotations use x, in degrees; zooms are
// percentages; colours run 0 to 255.
class sParticleMaker : public NState_Abstract {
public:
    using Vec3 = CoreMath::Vector3<float>;
    using Colour = CoreMath::Colour;

    sParticleMaker();

    tstring filepath_or_anim_name;
    float spawn_delay_min_ms = 0;
    float spawn_delay_max_ms = 0;
    float lifetime_min_ms = 0;
    float lifetime_max_ms = 0;
    std::int32_t count_max = 0;
    Vec3 pos_range_min;
    Vec3 pos_range_max;
    Vec3 rotation_range_min;
    Vec3 rotation_range_max;
    Vec3 rotation_range_end_min;
    Vec3 rotation_range_end_max;
    Vec3 zoom_range_min{100, 100, 100};
    Vec3 zoom_range_max{100, 100, 100};
    Vec3 zoom_range_end_min{100, 100, 100};
    Vec3 zoom_range_end_max{100, 100, 100};
    Vec3 velocity_range_min;
    Vec3 velocity_range_max;
    Vec3 acceleration;
    Colour colour_range_start_min;
    Colour colour_range_start_max;
    Colour colour_range_end_min;
    Colour colour_range_end_max;
};

// An invisible object that makes particles below itself while it plays and its own alpha
// is above 0: after each spawn delay, drawn anew from its range, it tries once to add a
// particle (more than once when the frame covered several delays), keeping at most
// `count_max` children. Every value a particle draws is a whole number between bounds cut
// toward zero, from the script's random generator.
class NParticleMaker : public StateObj<sParticleMaker> {
public:
    explicit NParticleMaker(const tstring& name);
    ~NParticleMaker() override;

    // An emitter at (x, y) and layer r with the lifetime bounds and count; none when a
    // lifetime bound is below 1 ("lifetime_min_ms <= 0 || lifetime_max_ms <= 0") or the
    // picture does not load (logged by the loader).
    static std::shared_ptr<NParticleMaker> Create(const tstring& name, const tstring& filepath_or_anim_name, int x,
                                                  int y, int r, int lifetime_min_ms, int lifetime_max_ms,
                                                  int count_max);
    // The emitter an "obj" element describes, its spawn timer at 0; none after a failed check.
    static std::shared_ptr<NParticleMaker> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override;
    // The emitter itself is never drawn.
    void Render() override {}
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

    float CurrentSpawnDelayMs() const { return cur_spawn_delay_ms; }
    float SpawnTimePassedMs() const { return spawn_time_passed_ms; }

private:
    // Drops the dead particles before a frame's spawn attempts: none dies during them, so
    // each attempt need not look again.
    static void RemoveDeadParticles(sParticleMaker& state);
    // One spawn attempt; false when the emitter holds `count_max` children already.
    bool SpawnParticle();
    // The particle draws its values from the state's ranges.
    static void DrawValues(const sParticleMaker& state, NParticle& particle);
    // A masked emitter's particles are masked alike; false when that mask cannot be made.
    static bool CopyMask(sParticleMaker& state, NParticle& particle);

    float cur_spawn_delay_ms = 0;
    float spawn_time_passed_ms = 0;
};

}  // namespace tdl
