#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/Math/Vector2.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class AudioData;
class SoundPlayer;

// The music's state: volume, play state, player, the decoded file it holds (so the pool
// keeps it) and its loop region in milliseconds ((-1, -1) for none).
class sMusic : public NState_Abstract {
public:
    sMusic();

    // The path of the file played; the empty path without one.
    NFilepath GetPlayFilename() const;
    const CoreMath::Vector2<int>& GetLoopRegion() const { return _loop_region; }

    std::shared_ptr<AudioData> _bgm_stream;
    CoreMath::Vector2<int> _loop_region{-1, -1};
};

// Background music: one file under BGM/, decoded whole, carrying on across scripts. Its gain
// follows the master and music volumes every frame; a piece that does not loop ends itself
// (once its tweens are done); a rollback puts back the loop region of the restored line.
class NMusic : public StateObj<sMusic> {
public:
    explicit NMusic(const tstring& name);

    // Music playing `path` at `volume` percent, updated once; null when the file cannot be
    // loaded.
    static std::shared_ptr<NMusic> Create(const tstring& name, const NFilepath& path, bool repeat, float volume);

    void InitPlayable();
    // Loads and starts the file silently; refused (a failed check) when the music has a
    // file already.
    bool loadBgmStreamFromFile(const NFilepath& path, bool repeat);
    // The player; a failed check without one.
    std::shared_ptr<SoundPlayer> GetMusic();
    // Records the region at the current line and applies it to the file unless both are -1
    // (earlier points then stay on the file).
    void SetLoopRegion(int start, int end);

    void Update() override;
    void Render() override {}
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    static std::shared_ptr<NMusic> CreateFromData(const pugi::xml_node& obj_node);

private:
    std::shared_ptr<SoundPlayer> Player();
};

}  // namespace tdl
