#pragma once

#include <cstdint>
#include <mutex>

#include "88.Managers/ResourceMgrs/00/ResourceMgrAbstract.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

// The pool of decoded sounds, and the owner of the process's audio context when it opened
// one. Ready when a context exists: one made by another owner (a loopback device) at
// construction, or the default output device's. Without a device the game runs silent and
// every load fails with "audio manager not ready. cannot load audio".
//
// The default device opens on a thread of its own while the engine starts, off the first
// frame's path; the manager takes the open's result the first time anything asks whether it
// is ready (waiting for the open then), or at the first frame after the open finished.
class CAudioMgr : public CResourceMgrAbstract<CAudioMgr, AudioData>, public CoreUtility::Singleton<CAudioMgr> {
public:
    CAudioMgr();
    ~CAudioMgr() override;
    CAudioMgr(const CAudioMgr&) = delete;
    CAudioMgr& operator=(const CAudioMgr&) = delete;

    // Waits for the device's open on the first call; "failed to create audio context. all
    // audio operations will fail." is logged then when it failed.
    bool IsReady();
    // The per-frame step: takes the open's result once it is there, never waiting for it.
    void Update();
    // Whether an audio manager exists and is ready: what the decoded sounds and the movies'
    // sound need before they open a buffer.
    static bool IsAudioReady();
    std::uint64_t GetMemoryUsage() override;
    const Extensions& GetSupportedExtensions() override;

private:
    bool _ready = false;
    bool _owns_context = false;
    // Set once `_ready` holds the open's result. Any thread may ask first (the stream
    // loader's worker decodes sounds too).
    std::once_flag _settled;
};

}  // namespace tdl
