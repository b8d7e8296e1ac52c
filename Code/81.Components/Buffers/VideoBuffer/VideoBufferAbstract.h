#pragma once

#include <memory>

#include "81.Components/Playable/PlayState.h"

namespace tdl {

class NStream;
class sMovie;

// What a movie object asks of the player of its file.
class VideoBufferAbstract {
public:
    virtual ~VideoBufferAbstract() = default;

    // Opens the movie file (kept while the buffer lives); false when it cannot be played.
    virtual bool openFromStream(const std::shared_ptr<NStream>& stream, bool loop) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Back to the movie's start, held.
    virtual void stop() = 0;
    // Percent: 100 plays the sound as it is; below 0 counts as 0.
    virtual void setVolume(float volume) = 0;
    virtual float getVolume() const = 0;
    // `finished` once a movie that does not loop was played to its end.
    virtual PlayState GetPlayState() const = 0;
    // Once per rendered frame: moves the movie on by the frame's time while it plays and
    // draws its picture as the movie's state says.
    virtual void Render(sMovie& movie) = 0;
};

}  // namespace tdl
