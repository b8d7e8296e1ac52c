/*
 * Settles once whether the process has an audio context, and closes that context at the end if
 * this manager started its opening. The constructor adopts an open context or starts the open.
 * From then on IsReady writes `_ready` through `_settled`, whichever thread asks first.
 */
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"

#include "90.Utility/Log/Log.h"
#include "Platform/Audio/AudioContext.h"

namespace tdl {

CAudioMgr::CAudioMgr() {
    if (platform::audio::AwaitProcessContext()) {
        _ready = true;
        // Spends the flag, so IsReady returns the value set above without waiting or logging.
        std::call_once(_settled, [] {});
    } else {
        platform::audio::StartOpeningDefaultProcessContext();
        _owns_context = true;
    }
}

CAudioMgr::~CAudioMgr() {
    {
        // The pool is emptied while the context is still open.
        std::lock_guard lock(_pool_mutex);
        _pool.clear();
    }
    // A run that never asked still says that it had no sound.
    IsReady();
    if (_owns_context) platform::audio::CloseDefaultProcessContext();
}

bool CAudioMgr::IsReady() {
    std::call_once(_settled, [this] {
        _ready = platform::audio::AwaitProcessContext();
        if (!_ready) LogOrPrint(L"failed to create audio context. all audio operations will fail.", LOG_ERROR);
    });
    return _ready;
}

void CAudioMgr::Update() {
    if (platform::audio::IsOpeningDone()) IsReady();
}

bool CAudioMgr::IsAudioReady() { return Exists() && GetInstance().IsReady(); }

std::uint64_t CAudioMgr::GetMemoryUsage() { return SumPooledMemory(); }

const CAudioMgr::Extensions& CAudioMgr::GetSupportedExtensions() {
    static const Extensions extensions = MakeExtensions({L"ogg", L"wav", L"mp3", L"flac"});
    return extensions;
}

}  // namespace tdl
