#pragma once

#include <cstdint>

#include "88.Managers/ResourceMgrs/00/ResourceMgrAbstract.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

// The pool of decoded sounds, and the owner of the process's audio context when it opened
// one. Ready when a context exists: one made by another owner (a loopback device) at
// construction, or the default output device's. Without a device the game runs silent and
// every load fails with "audio manager not ready. cannot load audio".
class CAudioMgr : public CResourceMgrAbstract<CAudioMgr, AudioData>, public CoreUtility::Singleton<CAudioMgr> {
public:
    CAudioMgr();
    ~CAudioMgr() override;
    CAudioMgr(const CAudioMgr&) = delete;
    CAudioMgr& operator=(const CAudioMgr&) = delete;

    bool IsReady() const { return _ready; }
    // Whether an audio manager exists and is ready: what the decoded sounds and the movies'
    // sound need before they open a buffer.
    static bool IsAudioReady();
    std::uint64_t GetMemoryUsage() override;
    const Extensions& GetSupportedExtensions() override;

private:
    bool _ready = false;
    bool _owns_context = false;
};

}  // namespace tdl
