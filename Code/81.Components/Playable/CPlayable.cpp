/*
 * Keeps a recorded play state in step with the media behind two callables. Requests go through
 * SetPlayState, which records and then notifies; Update works the other way, polling the media and
 * recording a difference through that same method. GetPlayState climbs the CNode parents, so a
 * member of a group reports the group's state.
 */
#include "81.Components/Playable/CPlayable.h"

#include "80.Obj/00/NObj.h"
#include "81.Components/Container.h"
#include "81.Components/Node/CNode.h"

namespace tdl {

PlayState CPlayable::GetPlayState() const {
    NObj* owner = HasContainer() ? GetContainer()->GetOwnerObj() : nullptr;
    if (!owner) return _state;
    NObj* parent = owner->GetAbstractState().GetComponent<CNode>().GetParent();
    if (!parent) return _state;
    NState_Abstract& parentState = parent->GetAbstractState();
    if (!parentState.HasComponent<CPlayable>()) return _state;
    // The recursion climbs one parent at a time and stops at the first one without this component,
    // even if an object further up has it.
    return parentState.GetComponent<CPlayable>().GetPlayState();
}

void CPlayable::SetPlayState(const PlayState& state, bool apply_only) {
    if (apply_only) {
        if (_on_play_state_change_func) _on_play_state_change_func(state, PlayState::unknown);
        return;
    }
    // The media's own state replaces the record first. If the record says playing but the media
    // reports finished, a new request for playing gets past the next test.
    if (_get_play_state_func) _state = _get_play_state_func();
    if (state == PlayState::playing && _state == PlayState::playing) return;
    _prev_state = _state;
    _state = state;
    if (_on_play_state_change_func) _on_play_state_change_func(_state, _prev_state);
}

void CPlayable::Update() {
    if (!_get_play_state_func) return;
    const PlayState actual = _get_play_state_func();
    if (GetPlayState() == actual) return;
    NObj* owner = HasContainer() ? GetContainer()->GetOwnerObj() : nullptr;
    // Without an owner there is no line history to write into: the media's state is
    // recorded in this component.
    CPlayable& target = owner ? owner->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CPlayable>() : *this;
    target.SetPlayState(actual, false);
}

void CPlayable::Restore() { SetPlayState(_state, true); }

void CPlayable::Release() { SetPlayState(PlayState::paused, true); }

}  // namespace tdl
