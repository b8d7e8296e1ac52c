#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"

#include "90.Utility/Log/Log.h"
#include "Platform/Audio/AudioContext.h"

namespace tdl {

CAudioMgr::CAudioMgr() {
    if (platform::audio::ProcessContextExists()) {
        _ready = true;
    } else if (platform::audio::OpenDefaultProcessContext()) {
        _ready = _owns_context = true;
    } else {
        LogOrPrint(L"failed to create audio context. all audio operations will fail.", LOG_ERROR);
    }
}

CAudioMgr::~CAudioMgr() {
    {
        std::lock_guard lock(_pool_mutex);
        _pool.clear();
    }
    if (_owns_context) platform::audio::CloseDefaultProcessContext();
}

bool CAudioMgr::IsAudioReady() { return Exists() && GetInstance().IsReady(); }

std::uint64_t CAudioMgr::GetMemoryUsage() { return SumPooledMemory(); }

const CAudioMgr::Extensions& CAudioMgr::GetSupportedExtensions() {
    static const Extensions extensions = MakeExtensions({L"ogg", L"wav", L"mp3", L"flac"});
    return extensions;
}

}  // namespace tdl
