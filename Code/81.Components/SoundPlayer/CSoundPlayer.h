#pragma once

#include <memory>

#include "81.Components/Component.h"

namespace tdl {

class SoundPlayer;

// Holds the player of a sound-carrying object. Every line's copy of the state shares the one
// player, so all lines of an object drive one OpenAL source. Saves nothing: the object
// saves its file and loads it again.
class CSoundPlayer : public CComponent {
public:
    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CSoundPlayer>(*this); }

    std::shared_ptr<SoundPlayer> GetPlayer() const { return _player; }
    void SetPlayer(std::shared_ptr<SoundPlayer> player) { _player = std::move(player); }

private:
    std::shared_ptr<SoundPlayer> _player;
};

}  // namespace tdl
