#pragma once

#include <functional>
#include <memory>

#include "81.Components/Component.h"
#include "81.Components/Playable/PlayState.h"

namespace tdl {

// Gives an object a play state. A group's state overrides its members': the effective
// state is the recorded one of the highest ancestor in the unbroken chain of ancestors
// that carry this component. Media objects attach two callables: one applies a state to
// the media, one reports the media's actual state, so that a change the media made by
// itself (a sound that ran out) is written into the line history.
class CPlayable : public CComponent {
public:
    using OnPlayStateChangeFunc = std::function<void(const PlayState& state, const PlayState& previous)>;
    using GetPlayStateFunc = std::function<PlayState()>;

    explicit CPlayable(const PlayState& initial = PlayState::not_started) : _state(initial) {}

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CPlayable>(*this); }
    void SaveToData(pugi::xml_node& components) const override;
    // Records the media's actual state at the current line when it differs from the
    // effective one.
    void Update() override;
    // Applies the recorded state to the media again, without recording anything.
    void Restore() override;
    // Pauses the media without recording it.
    void Release() override;

    PlayState GetPlayState() const;
    // With `apply_only` the state only reaches the media (the previous state handed on is
    // unknown). Otherwise it is recorded and applied; a repeated request for playing is
    // swallowed, any other repeat is applied again.
    void SetPlayState(const PlayState& state, bool apply_only);
    void SetGetPlayStateFunc(GetPlayStateFunc func) { _get_play_state_func = std::move(func); }
    void SetOnPlayStateChangeFunc(OnPlayStateChangeFunc func) { _on_play_state_change_func = std::move(func); }

    // The recorded state, whatever the ancestors hold.
    PlayState GetRecordedState() const { return _state; }
    PlayState GetPrevState() const { return _prev_state; }

    // A component with the saved state (unknown when missing) and no callables; null, after
    // a failed check, for an element of another name.
    static std::unique_ptr<CPlayable> CreateFromData(const pugi::xml_node& component_node);

private:
    PlayState _state;
    PlayState _prev_state = PlayState::not_started;
    OnPlayStateChangeFunc _on_play_state_change_func;
    GetPlayStateFunc _get_play_state_func;
};

}  // namespace tdl
