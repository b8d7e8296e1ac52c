#include "Platform/Audio/AudioContext.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "Platform/Debug/OutputChannel.h"

namespace tdl::platform::audio {

namespace {

struct DeviceAndContext {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

std::mutex g_mutex;
ALCcontext* g_current = nullptr;
DeviceAndContext g_default;

// The open of the default device, on a thread of its own: creating a context fills its
// mixing memory, a few hundred milliseconds that the start-up does not wait for. The line
// saying why an open failed waits for whoever awaits the open, so that it is written on an
// engine thread, not on the opener.
std::mutex g_open_mutex;
std::thread g_opener;
std::string g_open_error;
std::atomic<bool> g_opening{false};
std::atomic<bool> g_open_finished{false};

void Close(DeviceAndContext& opened) {
    if (opened.context) {
        if (alcGetCurrentContext() == opened.context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(opened.context);
    }
    if (opened.device) alcCloseDevice(opened.device);
    opened = {};
}

// Makes the freshly opened pair current unless another context is; false then, with the
// reason in `error`.
bool MakeCurrent(DeviceAndContext& opened, const char* what, std::string* error) {
    std::lock_guard lock(g_mutex);
    if (g_current) {
        *error = std::string("audio: a context is current already; ") + what + " not used";
        Close(opened);
        return false;
    }
    if (!opened.context || alcMakeContextCurrent(opened.context) != ALC_TRUE) {
        *error = std::string("audio: could not create the context of the ") + what;
        Close(opened);
        return false;
    }
    g_current = opened.context;
    return true;
}

// ALSA, behind OpenAL's output, prints each failed step of its device search on stderr;
// without a sound card the manager says once, in its own words, that audio is off. ALSA
// comes into the process with OpenAL, so its error handler is looked up, not linked.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
    using SetHandler = int (*)(AlsaErrorHandler);
    if (void* set = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")) {
        reinterpret_cast<SetHandler>(set)(IgnoreAlsaError);
    }
}

void ForgetCurrent(ALCcontext* context) {
    std::lock_guard lock(g_mutex);
    if (g_current == context) g_current = nullptr;
}

bool CurrentExists() {
    std::lock_guard lock(g_mutex);
    return g_current != nullptr;
}

// Runs on the opener thread: the default device and its context, made current; the error
// line when that failed.
std::string OpenDefault() {
    DeviceAndContext opened;
    opened.device = alcOpenDevice(nullptr);
    if (!opened.device) return "audio: no output device could be opened";
    opened.context = alcCreateContext(opened.device, nullptr);
    std::string error;
    if (!MakeCurrent(opened, "default output device", &error)) return error;
    g_default = opened;
    return {};
}

}  // namespace

void StartOpeningDefaultProcessContext() {
    std::lock_guard lock(g_open_mutex);
    if (g_opening.load() || CurrentExists()) return;
    SilenceAlsaErrors();
    // Before the thread starts: the exit closes after the opener was joined.
    static const bool registered = [] {
        std::atexit(CloseDefaultProcessContext);
        return true;
    }();
    (void)registered;
    g_open_finished.store(false);
    g_opening.store(true);
    g_opener = std::thread([] {
        g_open_error = OpenDefault();
        g_open_finished.store(true, std::memory_order_release);
    });
}

bool IsOpeningDone() { return !g_opening.load(std::memory_order_acquire) || g_open_finished.load(); }

bool AwaitProcessContext() {
    if (g_opening.load(std::memory_order_acquire)) {
        std::string error;
        {
            std::lock_guard lock(g_open_mutex);
            if (g_opener.joinable()) {
                g_opener.join();
                error = std::exchange(g_open_error, std::string());
                g_opening.store(false, std::memory_order_release);
            }
        }
        if (!error.empty()) WriteOutputLine(OutputChannel::Error, error);
    }
    return CurrentExists();
}

void CloseDefaultProcessContext() {
    AwaitProcessContext();
    if (!g_default.context) return;
    ForgetCurrent(g_default.context);
    Close(g_default);
}

struct LoopbackContext::Impl {
    DeviceAndContext opened;
    LPALCRENDERSAMPLESSOFT render = nullptr;

    Impl(const DeviceAndContext& made, LPALCRENDERSAMPLESSOFT renderer) : opened(made), render(renderer) {}
    ~Impl() {
        ForgetCurrent(opened.context);
        Close(opened);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
};

LoopbackContext::LoopbackContext(int frequency) : _frequency(frequency) {
    AwaitProcessContext();
    const auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) {
        WriteOutputLine(OutputChannel::Error, "audio: the loopback device is not available");
        return;
    }
    DeviceAndContext opened;
    opened.device = open(nullptr);
    if (!opened.device) {
        WriteOutputLine(OutputChannel::Error, "audio: the loopback device could not be opened");
        return;
    }
    // Float output is not dithered, and without the limiter a gain above 1 is heard as it is.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    opened.context = alcCreateContext(opened.device, attributes);
    if (std::string error; !MakeCurrent(opened, "loopback device", &error)) {
        WriteOutputLine(OutputChannel::Error, error);
        return;
    }
    _impl = std::make_unique<Impl>(opened, render);
}

LoopbackContext::~LoopbackContext() = default;

LoopbackContext::LoopbackContext(LoopbackContext&&) noexcept = default;
LoopbackContext& LoopbackContext::operator=(LoopbackContext&&) noexcept = default;

void LoopbackContext::Render(float* out, int frames) {
    if (frames <= 0) return;
    if (!_impl) {
        std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
        return;
    }
    _impl->render(_impl->opened.device, out, frames);
}

}  // namespace tdl::platform::audio
