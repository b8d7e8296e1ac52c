/*
 * Gives a movie's state its components at construction, so that NMovie can fetch them without
 * asking whether they exist, and reads the path from the stream.
 */
#include "80.Obj/Media/Movie/sMovie.h"

#include "81.Components/Colour/CColour.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"

namespace tdl {

sMovie::sMovie() {
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CTransform>();
    EmplaceComponent<CColour>();
    // loadMovieFromFile refuses any other starting state.
    EmplaceComponent<CPlayable>(PlayState::not_started);
    EmplaceComponent<CVolume>();
    EmplaceComponent<CTweenCtrl>();
}

NFilepath sMovie::PlayFilepath() const { return _stream ? _stream->getFilepath() : NFilepath(); }

}  // namespace tdl
