#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "80.Obj/Media/TargetRef.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class SoundPlayer;

// The sync sound's state: volume, play state and player.
class sSyncSound : public NState_Abstract {
public:
    sSyncSound();
};

// A looping sound played in lockstep with a target sound (music, a sound effect, a voice or
// a background voice): it takes the target's play state every frame, jumps to the target's
// position once each time the target plays again (and every frame while it does not), and
// plays at the target's gain scaled by its own volume. It ends itself once the target is
// no longer alive.
class NSyncSound : public StateObj<sSyncSound> {
public:
    explicit NSyncSound(const tstring& name);

    // A sync sound playing `file` (a path from the project's top folder) on the target named
    // `targetName`, at `volume` percent; null (logged) when the target or the file is not
    // found.
    static std::shared_ptr<NSyncSound> Create(const tstring& name, const tstring& file, const tstring& targetName,
                                              float volume);

    void InitPlayable();
    bool loadSoundFromFile(const NFilepath& path, bool repeat);

    void Update() override;
    void Render() override {}
    // The file, the loop flag and the target's name.
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    static bool ShouldLoadFromData(const pugi::xml_node& obj_node);
    // A looping sync sound with its target's name; null without a report for one that did
    // not loop, and with a log line for one saved without a target.
    static std::shared_ptr<NSyncSound> CreateFromData(const pugi::xml_node& obj_node);

private:
    std::shared_ptr<SoundPlayer> Player();

    TargetRef _target;
    bool _offset_synced = false;
};

}  // namespace tdl
