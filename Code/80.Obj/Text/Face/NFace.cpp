/*
 * Keeps one character of a text as an object that is also its own state, with a transform, a glyph
 * buffer and an optional fade. SetReadTransition stores the fade, StartReadTransition lets it run,
 * Update moves its time on, and the two quad methods draw with the resulting alpha and the
 * character's matrix.
 */
#include "80.Obj/Text/Face/NFace.h"

#include <glm/gtc/type_ptr.hpp>

#include "00.Core/CoreHelper.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Transform/CTransform.h"

namespace tdl {

namespace {
constexpr float kOpaque = 255.f;
// The node and the location every state starts with, and the face's own transform.
constexpr std::size_t kPlainComponents = 3;
}  // namespace

NFace::NFace() : NObj(NType::face, tstring()) {
    EmplaceComponent<CTransform>();
    SetOwnerObj(this);
}

// The count together with the three components found by type proves that nothing else is attached.
// FacePool keeps a face for reuse only when this holds, as Renew resets just these three.
bool NFace::IsPlain() const {
    const CNode* node = FindComponent<CNode>();
    return GetComponents().size() == kPlainComponents && node && !node->ChildrenSnapshot() &&
           HasComponent<CLocation>() && HasComponent<CTransform>();
}

// Has to undo whatever a face can gather in use: a field added to the class but not reset here
// would carry over from the old text into the next.
void NFace::Renew() {
    RemakeNameAndRunState(tstring());
    GetComponent<CNode>() = CNode();
    GetComponent<CLocation>() = CLocation();
    GetComponent<CTransform>() = CTransform();
    _face_buffer = CFaceBuffer();
    _read_transition.reset();
    _started_read_transition = false;
    // A copy of a face (a restyle outside play mode makes them) names its source as owner.
    SetOwnerObj(this);
}

CTransform& NFace::GetTransform() { return GetComponent<CTransform>(); }

NState_Abstract& NFace::GetAbstractState(const NStateGetMethod& /*method*/) { return *this; }

void NFace::SetReadTransition(const ReadTransition& transition) {
    // The first transition stays; a later one is ignored until Renew or an update outside play
    // mode clears it.
    if (!_read_transition) _read_transition = transition;
}

void NFace::StartReadTransition() {
    if (_read_transition) _started_read_transition = true;
}

void NFace::Update() {
    Broadcast_Update();
    NObj::Update();
    if (!CoreHelper::CoreVars().gameplaymode) {
        _started_read_transition = false;
        _read_transition.reset();
        return;
    }
    if (!_started_read_transition || !_read_transition) return;
    ReadTransition& fade = *_read_transition;
    fade.time_passed_ms =
        static_cast<float>(static_cast<double>(fade.time_passed_ms) + SceneSide::Installed().UpdateDeltaMs());
    // Held at the end: 190 ms passed plus a step of 16 in a 200 ms fade gives 200, not 206.
    if (fade.time_passed_ms > fade.transition_ms) fade.time_passed_ms = fade.transition_ms;
}

float NFace::PassAlpha(int letterAlpha) const {
    float alpha = static_cast<float>(letterAlpha) / kOpaque;
    if (_started_read_transition && _read_transition) alpha *= _read_transition->GetAlphaMultiplier();
    return alpha;
}

glm::mat4 NFace::PassMatrix(const glm::mat4& viewProjection) {
    // Applied from right to left: the character's world transform first, then the view and
    // projection.
    return viewProjection * glm::make_mat4(GetTransform().GetTransformWorld().Data().data());
}

void NFace::AddOutlineQuad(std::vector<GlyphQuad>& quads, const glm::mat4& viewProjection, int letterAlpha) {
    // Most text has no outline: the character's matrix is not worked out for nothing.
    if (_face_buffer.getOutlineThickness() <= 0) return;
    _face_buffer.AddOutlineQuad(quads, PassMatrix(viewProjection), PassAlpha(letterAlpha));
}

void NFace::AddFillQuad(std::vector<GlyphQuad>& quads, const glm::mat4& viewProjection, int letterAlpha) {
    _face_buffer.AddFillQuad(quads, PassMatrix(viewProjection), PassAlpha(letterAlpha));
}

}  // namespace tdl
