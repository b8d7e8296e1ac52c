/*
 * Emits particles as children of an object that draws nothing itself. Update gathers frame time
 * until the current delay is reached, turns it into a number of attempts, clears dead children
 * once and then calls SpawnParticle for each attempt. An attempt creates the particle, copies the
 * emitter's mask, adds it to the node and lastly draws its values from the ranges of the current
 * state. The timer and the current delay belong to the object rather than to its state, so they
 * are shared by all script lines.
 */
#include "80.Obj/Particle/NParticleMaker.h"

#include <pugixml.hpp>

#include <algorithm>

#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Particle/NParticle.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/AlphaMask/NShader_AlphaMask.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperRandom.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

using Vec3 = sParticleMaker::Vec3;
using Colour = sParticleMaker::Colour;

// A whole number between the bounds, each cut toward zero first.
float Random(float bound1, float bound2) {
    return static_cast<float>(NHelper::getRandomInt(NHelper::floatToInt32(bound1), NHelper::floatToInt32(bound2)));
}

Vec3 RandomVector(const Vec3& min, const Vec3& max) {
    // A braced list is evaluated from left to right, so x, y and z take their random numbers in
    // that order; plain function arguments would leave the order open.
    return {Random(min.x, max.x), Random(min.y, max.y), Random(min.z, max.z)};
}

Colour RandomColour(const Colour& min, const Colour& max) {
    return {Random(min.r, max.r), Random(min.g, max.g), Random(min.b, max.b), Random(min.a, max.a)};
}

// Equal components of the minimum make the particle scale evenly along those axes.
Vec3 RandomZoom(const Vec3& min, const Vec3& max) {
    // Only the minimum decides this. A minimum of (50, 50, 100) with a maximum of (80, 200, 100)
    // makes one draw from 50 to 80 for both x and y, so the 200 is not used, and z gets its own
    // draw because 50 differs from 100.
    if (min.x == min.y) {
        const float v = Random(min.x, max.x);
        return {v, v, min.y == min.z ? v : Random(min.z, max.z)};
    }
    return RandomVector(min, max);
}

// The end value: the start one when the end range is the start range, else a second draw.
template <class T, class Draw>
T EndValue(const T& start, const T& startMin, const T& startMax, const T& endMin, const T& endMax, Draw draw) {
    // A second draw from the same range would make the value drift: with 0 to 255 at both ends, a
    // channel that drew 40 has to stay at 40 for the whole life.
    return endMin == startMin && endMax == startMax ? start : draw(endMin, endMax);
}

// Children of other kinds are never removed here, though they do count toward `count_max` in
// SpawnParticle.
bool IsDeadParticle(const std::shared_ptr<NObj>& child) {
    return child->getNType() == NType::particle && child->getRunState() != NRunState::alive;
}

}  // namespace

sParticleMaker::sParticleMaker() {
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CTransform>();
    EmplaceComponent<CSpriteAnimationCtrl>();
    EmplaceComponent<CColour>();
    EmplaceComponent<CShaderCtrl>();
}

NParticleMaker::NParticleMaker(const tstring& name) : StateObj<sParticleMaker>(NType::particle_maker, name) {}

NParticleMaker::~NParticleMaker() = default;

std::shared_ptr<NParticleMaker> NParticleMaker::Create(const tstring& name, const tstring& filepath_or_anim_name, int x,
                                                       int y, int r, int lifetime_min_ms, int lifetime_max_ms,
                                                       int count_max) {
    // With both bounds at 1 or more, a drawn lifetime cannot be 0, which NParticle::Update would
    // end at the first playing update.
    if (lifetime_min_ms < 1 || lifetime_max_ms < 1) {
        LogOrPrint(L"lifetime_min_ms <= 0 || lifetime_max_ms <= 0", LOG_ERROR);
        return nullptr;
    }
    auto obj = std::make_shared<NParticleMaker>(name);
    sParticleMaker& state = obj->CurrentState();
    // The emitter's own picture is never drawn: loading it proves particles can show it.
    if (!state.GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(NHelper::removeQuotes(filepath_or_anim_name))) {
        obj->Destroy();
        return nullptr;
    }
    CTransform& transform = state.GetComponent<CTransform>();
    transform.SetXY({static_cast<float>(x), static_cast<float>(y)});
    transform.SetR(static_cast<float>(r));
    // The name is stored as given, quotes included; NParticle::Create removes them again for each
    // particle.
    state.filepath_or_anim_name = filepath_or_anim_name;
    state.lifetime_min_ms = static_cast<float>(lifetime_min_ms);
    state.lifetime_max_ms = static_cast<float>(lifetime_max_ms);
    state.count_max = count_max;
    return obj;
}

void NParticleMaker::Update() {
    UpdateState();
    sParticleMaker& state = CurrentState();
    const PlayState play = state.GetComponent<CPlayable>().GetPlayState();
    // Only the gathered time is cleared; the delay drawn last still applies when the emitter plays
    // again.
    if (play == PlayState::stopped) {
        spawn_time_passed_ms = 0;
        return;
    }
    // While paused, or with an alpha of 0, the timer stands still but keeps its value, so the wait
    // goes on from there.
    if (play != PlayState::playing || state.GetComponent<CColour>().GetColour().a == 0) return;
    spawn_time_passed_ms = static_cast<float>(spawn_time_passed_ms + SceneSide::Installed().UpdateDeltaMs());
    // The delay starts at 0, so a new emitter passes this test at its first playing update and
    // spawns without waiting.
    if (spawn_time_passed_ms < cur_spawn_delay_ms) return;
    // A late frame makes up the cycles it missed; a negative delay spawns nothing.
    const std::int32_t attempts =
        cur_spawn_delay_ms == 0 ? 1 : NHelper::floatToInt32(spawn_time_passed_ms / cur_spawn_delay_ms);
    // With a delay of 20 and 70 ms gathered, 70 / 20 = 3.5 is cut to 3 attempts and the last 10 ms
    // are lost. A delay of 0 gives one attempt for the frame and keeps 0 out of the division.
    if (attempts > 0) RemoveDeadParticles(state);
    // The loop ends early only when the emitter is full; an attempt that fails for another reason
    // answers true, so the remaining ones are still made.
    for (std::int32_t i = 0; i < attempts && SpawnParticle(); ++i) {}
    // Time beyond the delay is dropped.
    spawn_time_passed_ms = 0;
    // A new delay is drawn even when no particle could be added, so a full emitter also waits
    // before it tries again.
    cur_spawn_delay_ms = Random(state.spawn_delay_min_ms, state.spawn_delay_max_ms);
}

void NParticleMaker::RemoveDeadParticles(sParticleMaker& state) {
    CNode& node = state.GetComponent<CNode>();
    // Removing walks a copy of the children: look first, most frames find no dead one.
    const auto& children = node.GetChildren();
    if (std::any_of(children.begin(), children.end(), IsDeadParticle)) node.RemoveChildrenIf(IsDeadParticle);
}

bool NParticleMaker::SpawnParticle() {
    sParticleMaker& state = CurrentState();
    CNode& node = state.GetComponent<CNode>();
    // The size is cast to a signed type so that a negative `count_max` compares as negative; at 0
    // or below nothing is spawned.
    if (static_cast<std::int64_t>(node.GetChildren().size()) >= state.count_max) return false;
    const std::shared_ptr<NParticle> particle = NParticle::Create(state.filepath_or_anim_name);
    if (!TDL_CHECK_AS_IN(particle != nullptr, "particle", "SpawnParticle")) return true;
    // The mask is set before the particle joins the node, so one whose mask fails is dropped
    // without ever becoming a child.
    if (!CopyMask(state, *particle)) return true;
    if (!TDL_CHECK_AS_IN(node.AddChild(particle), "mynode.AddChild(particle)", "SpawnParticle")) return true;
    particle->GetComponent<CRenderable>()._camera_relationship = state.GetComponent<CRenderable>()._camera_relationship;
    DrawValues(state, *particle);
    return true;
}

bool NParticleMaker::CopyMask(sParticleMaker& state, NParticle& particle) {
    const CShaderCtrl* shaders = state.FindComponent<CShaderCtrl>();
    if (!shaders) return true;
    // The first alpha mask found is copied and ends the search. Other shaders of the emitter are
    // passed over, and an emitter without a mask counts as success.
    for (const auto& shader : shaders->GetShaders()) {
        const auto* mask = dynamic_cast<const NShader_AlphaMask*>(shader.get());
        if (!mask) continue;
        // A particle the mask cannot be made for would show where the emitter's do not.
        const auto copy = NShader_AlphaMask::Create(&particle, mask->MaskObject(), mask->ApplyType());
        return copy && particle.GetComponent<CShaderCtrl>().SetShader(copy);
    }
    return true;
}

void NParticleMaker::DrawValues(const sParticleMaker& s, NParticle& particle) {
    particle.lifetime_ms = Random(s.lifetime_min_ms, s.lifetime_max_ms);
    particle.velocity = RandomVector(s.velocity_range_min, s.velocity_range_max);
    // The acceleration is the one motion value without a range: particles spawned from the same
    // state values share it.
    particle.acceleration = s.acceleration;
    particle.colour_start = RandomColour(s.colour_range_start_min, s.colour_range_start_max);
    particle.colour_end = EndValue(particle.colour_start, s.colour_range_start_min, s.colour_range_start_max,
                                   s.colour_range_end_min, s.colour_range_end_max, RandomColour);
    particle.rotation_start = RandomVector(s.rotation_range_min, s.rotation_range_max);
    particle.rotation_end = EndValue(particle.rotation_start, s.rotation_range_min, s.rotation_range_max,
                                     s.rotation_range_end_min, s.rotation_range_end_max, RandomVector);
    particle.zoom_start = RandomZoom(s.zoom_range_min, s.zoom_range_max);
    particle.zoom_end = EndValue(particle.zoom_start, s.zoom_range_min, s.zoom_range_max, s.zoom_range_end_min,
                                 s.zoom_range_end_max, RandomZoom);
    CTransform& transform = particle.GetComponent<CTransform>();
    const float x = Random(s.pos_range_min.x, s.pos_range_max.x);
    const float y = Random(s.pos_range_min.y, s.pos_range_max.y);
    transform.SetXY({x, y});
    transform.SetR(Random(s.pos_range_min.z, s.pos_range_max.z));
}

}  // namespace tdl
