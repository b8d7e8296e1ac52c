/*
 * Runs one particle from its first frame to its own destruction. Each playing update adds the
 * frame's time to the age, then either destroys the particle or hands the life fraction to
 * Animate, which sets the look and moves the transform. Colour, zoom and rotation are worked out
 * afresh from that fraction, while velocity and position build on the values of the previous step.
 * The object serves as its own state, so its components sit directly on it. Saving writes the age,
 * the lifetime and both ends of each range, which is all that Animate needs to go on after a load.
 */
#include "80.Obj/Particle/NParticle.h"

#include <pugixml.hpp>

#include "80.Obj/00/SavedNumbers.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Sprite/Basic/SpriteShape.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr float kFlatZoomPercent = 100.f;

// Linear blend: t = 0 gives the start, and 100 to 200 at t = 0.25 gives 125.
float Between(float start, float end, float t) { return start + (end - start) * t; }

}  // namespace

NParticle::NParticle() : NObj(NType::particle, L"vn_particle") {
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CSpriteAnimationCtrl>();
    EmplaceComponent<CTransform>();
    EmplaceComponent<CColour>();
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CMask>();
    EmplaceComponent<CShaderCtrl>();
    // Object and state are the same instance here, so the particle registers itself as the owner
    // of its own components.
    SetOwnerObj(this);
    _buffer = std::make_shared<CSpriteBuffer>();
}

NParticle::~NParticle() = default;

// The method is ignored because there is a single state: a caller asking for PUSH gets the same
// values as one asking for GET, and changes made through it are not tied to a script line.
NState_Abstract& NParticle::GetAbstractState(const NStateGetMethod&) { return *this; }

std::shared_ptr<NParticle> NParticle::Create(const tstring& filepath_or_anim_name) {
    auto particle = std::make_shared<NParticle>();
    if (!particle->GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(
            NHelper::removeQuotes(filepath_or_anim_name))) {
        return nullptr;
    }
    SpriteShape::SizeToPicture(*particle);
    return particle;
}

void NParticle::Update_First() { GetComponent<CTransform>().Update_First(); }

void NParticle::Update_Last() { GetComponent<CTransform>().Update_Last(); }

void NParticle::Update() {
    Broadcast_Update();
    NObj::Update();
    const PlayState play = GetComponent<CPlayable>().GetPlayState();
    // Stopping rewinds only the age, so a particle that plays again starts its full lifetime over;
    // its position and velocity stay where the last step left them.
    if (play == PlayState::stopped) {
        time_passed_ms = 0;
        return;
    }
    // In any other state than playing, the age is kept and nothing moves, so the life goes on
    // later from the same point.
    if (play != PlayState::playing) return;
    const double dt_ms = SceneSide::Installed().UpdateDeltaMs();
    time_passed_ms = static_cast<float>(time_passed_ms + dt_ms);
    // This test must come before the division below: a lifetime of 0 ends the particle at its
    // first playing update and never becomes a divisor. With a lifetime of 500, an age of 250
    // gives the fraction 0.5.
    if (time_passed_ms >= lifetime_ms) {
        Destroy();
        return;
    }
    // Here 0 <= age < lifetime, so the fraction lies in [0, 1).
    Animate(time_passed_ms / lifetime_ms, dt_ms);
}

void NParticle::Animate(float t, double dt_ms) {
    GetComponent<CColour>().SetColour(
        {Between(colour_start.r, colour_end.r, t), Between(colour_start.g, colour_end.g, t),
         Between(colour_start.b, colour_end.b, t), Between(colour_start.a, colour_end.a, t)});
    CTransform& transform = GetComponent<CTransform>();
    transform.SetScale({Between(zoom_start.x, zoom_end.x, t), Between(zoom_start.y, zoom_end.y, t), kFlatZoomPercent});
    // Only x of the rotation values is used, and it becomes the turn about the z axis; their y and
    // z have no effect on the picture.
    transform.SetRotation({0, 0, Between(rotation_start.x, rotation_end.x, t)});

    // The trapezoidal step is exact for a constant acceleration, whatever the frame's length.
    const auto s = static_cast<float>(dt_ms / kMsPerSecond);
    // The old velocity is kept because the step below needs both ends of the frame. With a
    // velocity of 100, an acceleration of 50 and a frame of 0.1 s, the new velocity is 105 and the
    // move is 100 * 0.1 + 5 * 0.5 * 0.1 = 10.25.
    const Vec3 old = velocity;
    velocity = {old.x + acceleration.x * s, old.y + acceleration.y * s, old.z + acceleration.z * s};
    const Vec3 xyr = transform.GetXYR();
    const auto moved = [s](float from, float v0, float v1) { return from + v0 * s + (v1 - v0) * 0.5f * s; };
    transform.SetXYR(
        {moved(xyr.x, old.x, velocity.x), moved(xyr.y, old.y, velocity.y), moved(xyr.z, old.z, velocity.z)});
}

void NParticle::Render() { _buffer->Render(*this); }

pugi::xml_node NParticle::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    CoreMath::WriteComponent(properties, "time_passed_ms", time_passed_ms);
    CoreMath::WriteComponent(properties, "lifetime_ms", lifetime_ms);
    // This is the velocity as changed by the acceleration so far, not the one drawn at the spawn,
    // so a loaded particle goes on at the speed it had.
    velocity.SaveToData(properties.append_child("velocity"));
    acceleration.SaveToData(properties.append_child("acceleration"));
    rotation_start.SaveToData(properties.append_child("rotation_start"));
    rotation_end.SaveToData(properties.append_child("rotation_end"));
    zoom_start.SaveToData(properties.append_child("zoom_start"));
    zoom_end.SaveToData(properties.append_child("zoom_end"));
    colour_start.SaveToData(properties.append_child("colour_start"));
    colour_end.SaveToData(properties.append_child("colour_end"));
    return base;
}

std::shared_ptr<NParticle> NParticle::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto particle = std::make_shared<NParticle>();
    if (!TDL_CHECK_AS_IN(particle->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) {
        return nullptr;
    }
    const pugi::xml_node properties = obj_node.child("properties");
    particle->time_passed_ms = SavedNumbers::ReadFloat(properties, "time_passed_ms");
    particle->lifetime_ms = SavedNumbers::ReadFloat(properties, "lifetime_ms");
    SavedNumbers::ReadVector(properties, "velocity", particle->velocity);
    SavedNumbers::ReadVector(properties, "acceleration", particle->acceleration);
    SavedNumbers::ReadVector(properties, "rotation_start", particle->rotation_start);
    SavedNumbers::ReadVector(properties, "rotation_end", particle->rotation_end);
    SavedNumbers::ReadVector(properties, "zoom_start", particle->zoom_start);
    SavedNumbers::ReadVector(properties, "zoom_end", particle->zoom_end);
    SavedNumbers::ReadColour(properties, "colour_start", particle->colour_start);
    SavedNumbers::ReadColour(properties, "colour_end", particle->colour_end);
    return particle;
}

}  // namespace tdl
