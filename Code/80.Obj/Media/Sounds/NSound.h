#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "89.Misc/HelperText.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class SoundPlayer;

// The state of every sound-carrying object: its volume (percent), its play state and its
// player. All lines' copies share the one player.
class sSound : public NState_Abstract {
public:
    sSound();
};

// A sound effect playing a file under SFX/ through its own source. It sets its gain every
// frame from the system volumes and its own, is muted where sounds are not heard, and ends
// itself when its sound has run out (once its tweens are done), when text is skipped and
// outside play mode, unless it loops. Voices and background voices build on it.
class NSound : public StateObj<sSound> {
public:
    explicit NSound(const tstring& name, NType type = NType::sound_effect);

    // A sound effect playing `file` (under SFX/ unless it names a top folder) at `volume`
    // percent, updated once; null when the file cannot be loaded.
    static std::shared_ptr<NSound> Create(const tstring& name, const tstring& file, bool repeat, float volume);

    // Loads and starts the file silently (the next update gives the gain); refused unless
    // the play state is stopped. The option text "none" loads nothing and succeeds.
    bool loadSoundFromFile(const NFilepath& path, bool repeat, StreamLifetime lifetime);
    // Connects the play state to the player and stops it.
    void InitPlayable();

    void SetSfxVolume(float volume);
    void SetVoiceVolume(float volume);
    int GetCurAmplitude(int lookaheadMs);
    // Skip reading is on, whether or not the current parser reads.
    static bool SkipReadingOn();
    // Skip mode ends or mutes sounds only while the current parser reads.
    static bool SkippingText();
    // Renames the sound from the current line on.
    void Rename(const tstring& name) { _name.pushCurVal() = name; }
    // The player of the current state; null without one.
    std::shared_ptr<SoundPlayer> Player();

    void Update() override;
    void Render() override {}
    // Only a looping sound is saved: its file and its loop flag.
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    // A looping sound from its element, playing again from the start when it was playing;
    // null without a report for an element that was not saved looping.
    static std::shared_ptr<NSound> CreateFromData(const pugi::xml_node& obj_node);
    // Whether the element's "properties" say the sound loops.
    static bool ShouldLoadFromData(const pugi::xml_node& obj_node);

protected:
    // A new sound of class T named `name` playing `file` under `folder` (unless it names a
    // top folder); null when the file cannot be loaded.
    template <class T>
    static std::shared_ptr<T> MakeLoaded(const tstring& name, const tstring& folder, const tstring& file, bool repeat,
                                         StreamLifetime lifetime) {
        auto obj = std::make_shared<T>(name);
        const NFilepath path = NFilepath::CreateFromScriptPath(folder, NHelper::removeQuotes(file));
        return obj->loadSoundFromFile(path, repeat, lifetime) ? obj : nullptr;
    }

    // The sound update shared by the kinds: the state, the end rules; false when the rest of
    // the update has nothing to do (no player, or the object ended itself). With
    // `skippingEnds` false, skipping text does not end the sound.
    bool UpdateSound(bool skippingEnds = true);
    void SetChannelVolume(const tstring& channelVolume, float volume);
    // Restores the common part of a saved sound into `obj`; false after a failed check.
    static bool LoadSaved(NSound& obj, const pugi::xml_node& obj_node, StreamLifetime lifetime);
};

}  // namespace tdl
