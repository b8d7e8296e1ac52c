#include "Platform/Audio/AlHandles.h"

#include <AL/al.h>

#include "Platform/Audio/AudioContext.h"

namespace tdl::platform::audio {

unsigned GenerateAlName(AlNameKind kind) {
    // A name made while the device is still opening would be made without a context.
    AwaitProcessContext();
    ALuint name = 0;
    if (kind == AlNameKind::buffer) {
        alGenBuffers(1, &name);
    } else {
        alGenSources(1, &name);
    }
    // Without a current context the call fails and leaves the name as it was.
    return alGetError() == AL_NO_ERROR ? name : 0u;
}

void DeleteAlName(AlNameKind kind, unsigned name) {
    if (kind == AlNameKind::buffer) {
        alDeleteBuffers(1, &name);
    } else {
        alDeleteSources(1, &name);
    }
    alGetError();
}

}  // namespace tdl::platform::audio
