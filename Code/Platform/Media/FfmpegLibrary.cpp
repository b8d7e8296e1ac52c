#include "Platform/Media/FfmpegLibrary.h"

#include <dlfcn.h>

#include "Platform/Debug/OutputChannel.h"

namespace tdl::platform {

namespace {

constexpr const char* kCannotPlay = "mpeg-1 decoder: no movie can play:";

std::string SharedObjectName(const std::string& library, int major) {
    return "lib" + library + ".so." + std::to_string(major);
}

template <class Function>
bool FindFunction(void* library, const std::string& libraryName, const char* name, Function& function) {
    void* address = dlsym(library, name);
    if (address == nullptr) {
        OutputLine(OutputChannel::Error) << kCannotPlay << libraryName << "has no" << name;
        return false;
    }
    function = reinterpret_cast<Function>(address);
    return true;
}

}  // namespace

FfmpegLibrary::Names FfmpegLibrary::InstalledNames() {
    return {SharedObjectName("avutil", LIBAVUTIL_VERSION_MAJOR), SharedObjectName("avcodec", LIBAVCODEC_VERSION_MAJOR),
            SharedObjectName("avformat", LIBAVFORMAT_VERSION_MAJOR),
            SharedObjectName("swresample", LIBSWRESAMPLE_VERSION_MAJOR)};
}

const FfmpegLibrary& FfmpegLibrary::Shared() {
    // Never destroyed: a decoder freed late in the process's exit still reaches its functions.
    static const auto* shared = new FfmpegLibrary(InstalledNames());
    return *shared;
}

FfmpegLibrary::FfmpegLibrary(const Names& names) { _loaded = Open(names) && Resolve(names); }

FfmpegLibrary::~FfmpegLibrary() {
    for (void* handle : _handles) {
        if (handle != nullptr) dlclose(handle);
    }
}

bool FfmpegLibrary::Open(const Names& names) {
    // Never unmapped: FFmpeg keeps the log callback it was given, and a late decoder or a
    // second object over the same libraries must find their code where it was.
    for (int part = 0; part < kPartCount; ++part) {
        _handles[part] = dlopen(names[part].c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (_handles[part] == nullptr) {
            OutputLine(OutputChannel::Error) << kCannotPlay << dlerror();
            return false;
        }
    }
    return true;
}

bool FfmpegLibrary::Resolve(const Names& names) {
#define TDL_FFMPEG_FIND(part, name) \
    if (!FindFunction(_handles[part], names[part], #name, name)) return false;
    TDL_FFMPEG_FUNCTIONS(TDL_FFMPEG_FIND)
#undef TDL_FFMPEG_FIND
    return true;
}

}  // namespace tdl::platform
