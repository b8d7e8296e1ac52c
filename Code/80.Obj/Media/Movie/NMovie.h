#pragma once

#include <memory>

#include "80.Obj/00/StateObj.h"
#include "80.Obj/Media/Movie/sMovie.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class VideoBuffer;

// A movie from the project's Movies/ folder on screen: its video buffer plays the file
// (looping with the repeat flag) at the object's volume under the master volume, in play
// mode only; the state keeps the file and its key and finish settings per line. A movie's
// end or destruction lets every parser waiting for a movie go on.
class NMovie : public StateObj<sMovie> {
public:
    explicit NMovie(const tstring& name);
    ~NMovie() override;

    // Connects the state's play state to the buffer: it reads the buffer's state and its
    // changes reach the buffer.
    void InitPlayable();
    // The buffer; a failed check without one.
    VideoBuffer* GetMovie();
    NFilepath getPlayFilepath() { return GetState().PlayFilepath(); }

    // Opens the object's first file and starts it, silent until the next update; false
    // (logged) when the file cannot be read or played, or the object has a movie already.
    bool loadMovieFromFile(const NFilepath& path, bool repeat);
    // Switches to another file of the same picture size; false (logged) otherwise, the
    // current movie going on.
    bool updateMovieToFile(const NFilepath& path);

    void Update() override;
    void Render() override;
    void Release() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    static std::shared_ptr<NMovie> CreateFromData(const pugi::xml_node& obj_node);

    bool IsRepeating() const { return _repeat; }

private:
    // A new buffer playing the file, and the file's stream; none (logged) when either fails.
    std::unique_ptr<VideoBuffer> OpenBuffer(const NFilepath& path, bool repeat, std::shared_ptr<NStream>& stream);
    // Whether the buffer plays nothing more: it ended, or it never opened a file.
    bool MovieOver();
    void ApplyVolume();

    bool _repeat = false;
    std::unique_ptr<VideoBuffer> _movie;
};

}  // namespace tdl
