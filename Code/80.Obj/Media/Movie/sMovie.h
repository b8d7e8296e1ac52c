#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Video/ChromaKey.h"

namespace tdl {

class NStream;

// A movie's state at one script line: the file it shows, its chroma key and what it shows
// once it has ended, with its renderable, transform, colour, play state, volume and tweens.
class sMovie : public NState_Abstract {
public:
    // Ended movies show nothing with this finish type, their last picture with any other.
    static constexpr int kFinishHides = 0;

    sMovie();

    // The movie file's path; the default (undefined) path without a file.
    NFilepath PlayFilepath() const;

    std::shared_ptr<NStream> _stream;
    ChromaKey chromakey;
    int on_finish_display_type = kFinishHides;
};

}  // namespace tdl
