/*
 * Plays a video file as a script object, with the buffer in the object and the file's stream in
 * the per-line state. Loading opens the first buffer; an update then compares the state's file
 * with the buffer's, reopens when they differ, sets the gain, and frees waiting parsers once the
 * movie is over. Play state flows both ways through two callbacks that look up the buffer when
 * called, so they go on working after a switch replaces it.
 */
#include "80.Obj/Media/Movie/NMovie.h"

#include "90.Utility/Foundation/WideFormat.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "80.Obj/Media/MediaAudio.h"
#include "81.Components/Buffers/VideoBuffer/VideoBuffer.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperTime.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Time/SteadyClock.h"

namespace tdl {

namespace {

constexpr float kPercent = 100.f;

void ReleaseMovieWaits() { ScriptSide::Installed().ReleaseMovieWaits(); }

}  // namespace

NMovie::NMovie(const tstring& name) : StateObj<sMovie>(NType::movie, name) { InitPlayable(); }

// Defined here, where VideoBuffer is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
NMovie::~NMovie() = default;

VideoBuffer* NMovie::GetMovie() {
    TDL_CHECK_AS(_movie != nullptr, "_movie");
    return _movie.get();
}

void NMovie::InitPlayable() {
    CPlayable& playable = GetState().GetComponent<CPlayable>();
    playable.SetGetPlayStateFunc([this] {
        if (!_movie) return PlayState::not_started;
        const PlayState status = _movie->GetPlayState();
        // Until the run state first changes, an unstarted buffer is a normal answer. Later it
        // fails the check and counts as stopped.
        if (runStateNeverChanged() || status > PlayState::not_started) return status;
        TDL_CHECK_AS(false, "src_status != PlayState::unknown && src_status != PlayState::not_started");
        return PlayState::stopped;
    });
    playable.SetOnPlayStateChangeFunc([this](const PlayState& next, const PlayState&) {
        if (!_movie) return;
        if (next == PlayState::stopped) _movie->stop();
        if (next == PlayState::paused) _movie->pause();
        if (next == PlayState::playing) _movie->play();
    });
    playable.SetPlayState(PlayState::not_started, false);
}

// Success is told by the stream alone: the buffer returned is never null, but with a null stream
// it has no playable file open.
std::unique_ptr<VideoBuffer> NMovie::OpenBuffer(const NFilepath& path, bool repeat, std::shared_ptr<NStream>& stream) {
    auto buffer = std::make_unique<VideoBuffer>();
    stream = CStreamLoadMgr::Exists()
                 ? CStreamLoadMgr::GetInstance().get_stream(path, StreamLifetime::temporary, StreamDirectory::data)
                 : nullptr;
    if (!stream) {
        LogOrPrint(fmt::format(L"[NMovie::loadMovieFromFile] getstream FAILED. filepath: {}", path.GetText()),
                   LOG_ERROR);
        return buffer;
    }
    if (!buffer->openFromStream(stream, repeat)) {
        // The decoder's own words are a trace under the one report the line gets.
        LogOrPrint(fmt::format(L"[NMovie::loadMovieFromFile] openFromStream FAILED. filepath: {}", path.GetText()),
                   LOG_INFO);
        CStreamLoadMgr::ReportLoadFailure(path, LoadFault::corrupt);
        stream.reset();
    }
    return buffer;
}

bool NMovie::loadMovieFromFile(const NFilepath& path, bool repeat) {
    const std::int64_t startNs = platform::SteadyNowNs();
    sMovie& state = GetState(NStateGetMethod::PUSH);
    CPlayable& playable = state.GetComponent<CPlayable>();
    if (!TDL_CHECK_AS(playable.GetPlayState() == PlayState::not_started,
                      "playable.GetPlayState() == PlayState::not_started")) {
        return false;
    }
    // A failed opening leaves a buffer behind too, so once a file has been tried, a second load is
    // refused.
    if (!TDL_CHECK_AS(!_movie, "!_movie")) return false;
    std::shared_ptr<NStream> stream;
    // The buffer stays even when the file does not play: an unopened buffer plays nothing.
    _movie = OpenBuffer(path, repeat, stream);
    if (!stream) return false;
    state._stream = stream;
    _repeat = repeat;
    _movie->setVolume(0.f);
    const CoreMath::Vector2<int> size = _movie->GetSize();
    state.GetComponent<CTransform>().SetSizeAndCenterOrigin({static_cast<float>(size.x), static_cast<float>(size.y)});
    playable.SetPlayState(PlayState::playing, false);
    _movie->Render(GetState());
    NHelper::CalcTimePassed(startNs, L"");
    return true;
}

bool NMovie::updateMovieToFile(const NFilepath& path) {
    const std::int64_t startNs = platform::SteadyNowNs();
    if (_movie && _movie->IsOpen() && path == _movie->getFilepath()) return true;
    sMovie& state = GetState(NStateGetMethod::PUSH);
    std::shared_ptr<NStream> stream;
    // Opened beside the current buffer, which stays in place if this one fails or has another
    // size.
    std::unique_ptr<VideoBuffer> next = OpenBuffer(path, _repeat, stream);
    if (!stream) return false;
    // The transform was sized for the first picture and is not resized here: from 1280x720, a
    // 1920x1080 file is refused. An unopened buffer sets no size to match.
    if (_movie && _movie->IsOpen() && next->GetSize() != _movie->GetSize()) {
        LogOrPrint(tstring(L"new movie size != current movie size."), LOG_ERROR);
        return false;
    }
    CPlayable& playable = state.GetComponent<CPlayable>();
    // _movie is still the old buffer here, so a stop passed on by the callback reaches that one
    // and not the new.
    playable.SetPlayState(PlayState::stopped, false);
    state._stream = stream;
    next->play();
    _movie = std::move(next);
    _movie->setVolume(0.f);
    playable.SetPlayState(PlayState::playing, false);
    _movie->Render(GetState());
    NHelper::CalcTimePassed(startNs, L"");
    return true;
}

// Needs a buffer; Update calls it after GetMovie has returned one.
bool NMovie::MovieOver() { return !_movie->IsOpen() || _movie->GetPlayState() == PlayState::finished; }

// Goes by play mode alone, not by the setting that lets other sounds through outside it. Volume 50
// under master 80 gives 50 / 100 * 80 = 40.
void NMovie::ApplyVolume() {
    const bool heard = CoreHelper::CoreVars().gameplaymode && MediaAudio::Switch(MediaAudio::kMasterVolumeOn);
    const float master = heard ? MediaAudio::Percent(MediaAudio::kMasterVolume) : 0.f;
    _movie->setVolume(GetState().GetComponent<CVolume>().val / kPercent * master);
}

void NMovie::Update() {
    UpdateState();
    // Moving back over a switch of file (outside play mode) brings the earlier file back.
    if (_movie && _movie->IsOpen() && getPlayFilepath() != _movie->getFilepath()) {
        const sMovie& state = GetState();
        // A state without a stream yields the default path, so it can get here while a buffer is
        // open; there is then no file to switch to.
        if (!TDL_CHECK_AS_IN(state._stream != nullptr, "state._stream", "Update")) return;
        if (!TDL_CHECK_AS_IN(updateMovieToFile(state._stream->getFilepath()),
                             "updateMovieToFile(state._stream->getFilepath())", "Update")) {
            return;
        }
    }
    if (!GetMovie()) return;
    ApplyVolume();
    // Tweens still held keep the parsers waiting after the last picture. An unopened buffer counts
    // as over, so a file that failed to open does not hold them up.
    if (MovieOver() && !MediaAudio::StateHasTweens(GetState())) ReleaseMovieWaits();
}

void NMovie::Render() {
    if (VideoBuffer* movie = GetMovie()) movie->Render(GetState());
}

void NMovie::Release() {
    if (getRunState() != NRunState::destroyed && _movie) _movie->stop();
    // Outside the condition above: waiting parsers go on whatever the run state, and even without
    // a buffer.
    ReleaseMovieWaits();
    StateObj<sMovie>::Release();
}

}  // namespace tdl
