/*
 * Runs the script lines that create a movie, swap its file, key out a colour or set its finish
 * type, and those that pause, play or change the volume of objects. Handlers that need a file go
 * through FetchMovie, whose answer ends the line early; such a line runs again later, so nothing
 * in the scene may change before that point. Single movies are looked up through NamedMovie, while
 * groups of objects come from TweenHelper::getTargetObjs. Most changes are written to a state
 * requested with NStateGetMethod::PUSH, but volume is handed over as a tween.
 */
#include "90.Utility/Foundation/WideFormat.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Media/Movie/NMovie.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Volume/CVolume.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSound.h"
#include "87.CmdHandlers/CmdHandlerSound_shared.h"
#include "87.CmdHandlers/CmdHandlerTween_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;

const tstring kMoviesFolder = L"Movies/";
constexpr float kOpaque = 255.f;

// Reads the token without a bounds check and turns text that does not parse into 0. Callers
// therefore check their tokens as numbers first, so that a bad argument refuses the line instead
// of counting as 0.
float FloatOf(const ParseInfo& info, std::size_t index) {
    return NHelper::parseFloat(info.tokens[index]).value_or(0.f);
}

// For a script line, the background read of the movie file: none to go on, else the
// handler's answer (19 while the file is read, 12 when it cannot be).
std::optional<CommandResult> FetchMovie(const ParseInfo& info, const NFilepath& path) {
    // Lines from other sources never wait: they go straight on to the handler's own load.
    if (info.parse_type != ParseType::own_script) return std::nullopt;
    return CStreamLoadMgr::TriggerFetchResource_ForCommand(path, StreamLifetime::temporary, StreamDirectory::data);
}

// The movie a name token names; none (logged) for a name no movie bears.
std::shared_ptr<NMovie> NamedMovie(const tstring& written) {
    const ObjSearchResult search = searchObjWithName(EvalText(written), {NType::movie}, true);
    // The cast gives null for an empty result as well as for an object of another class, so the
    // single test below covers these and the invalid search. The log shows the token as written,
    // before evaluation.
    auto movie = search.is_valid_search ? std::dynamic_pointer_cast<NMovie>(search.foundEntity) : nullptr;
    if (!movie) LogOrPrint(fmt::format(L"no movie exists with name: '{}'", written), LOG_ERROR);
    return movie;
}

}  // namespace

// Reads the name, file, x, y and r from tokens 1 to 5, then the optional "repeat" and the camera
// tokens. The movie is loaded and fully set up before ReplaceAndAdd sees it, so a file that fails
// to load leaves an object already bearing the name in place.
CommandResult Execute_movie(const ParseInfo& info) {
    constexpr std::size_t kX = 3, kY = 4, kR = 5, kRepeat = 6;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kX, kY, kR})) return CommandResult::invalid_tokens;
    const bool repeat = isTokenCmdOption(info.tokens, kRepeat, L"repeat");
    // Skipped text shows no movie that plays once.
    if (!repeat && CoreHelper::SysVars_Exists() && CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip) {
        // Leaving here, ahead of the fetch, means that skipping starts no file read and leaves an
        // object of the same name untouched.
        return CommandResult::failed_assumed_handled;
    }
    const NFilepath path = NFilepath::CreateFromScriptPath(kMoviesFolder, EvalText(info.tokens[2]));
    if (auto wait = FetchMovie(info, path)) return *wait;
    const tstring name = EvalText(info.tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::movie}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    auto movie = std::make_shared<NMovie>(name);
    if (!movie->loadMovieFromFile(path, repeat)) return CommandResult::failed;

    sMovie& state = movie->GetState(NStateGetMethod::PUSH);
    // The option moves the camera tokens along by one: they start at 7 after "repeat" and at 6
    // without it.
    const int cameraToken = static_cast<int>(repeat ? kRepeat + 1 : kRepeat);
    const CRenderable::CameraArgument camera = CRenderable::ParseCameraRelationship(info.tokens, cameraToken);
    // Without a parsed camera the movie gets a default CameraRelationship.
    state.GetComponent<CRenderable>()._camera_relationship = camera.value.value_or(CameraRelationship{});
    CTransform& transform = state.GetComponent<CTransform>();
    transform.SetR(FloatOf(info, kR));
    transform.SetXY({FloatOf(info, kX), FloatOf(info, kY)});
    // A command word with the suffix "0" starts with a fourth channel of 0, giving (255, 255, 255,
    // 0), and StartVolume applies the same suffix to the sound. Other words start at 255 and
    // volume 100.
    const bool silent = NHelper::endsWithSuffix0(info.tokens[0]);
    state.GetComponent<CColour>().SetColour({kOpaque, kOpaque, kOpaque, silent ? 0.f : kOpaque});
    state.GetComponent<CVolume>().val = SoundShared::StartVolume(info);
    return SoundShared::ReplaceAndAdd(search.foundEntity, movie);
}

// Gives existing movies another file, keeping the objects themselves. Targets are taken in order
// and the first failure ends the line: if the second of three is not a movie, the first already
// has the new file and the third keeps its old one.
CommandResult Execute_setMovie(const ParseInfo& info) {
    NHelper::TokenView tokens = info.tokens;
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(tokens, false);
    // The file follows the target tokens, so an index of 1 puts it in token 2. The size check has
    // to come before the token is read.
    const auto fileToken = static_cast<std::size_t>(targets.index + 1);
    if (fileToken >= tokens.size()) return CommandResult::invalid_tokens;
    const NFilepath path = NFilepath::CreateFromScriptPath(kMoviesFolder, EvalText(tokens[fileToken]));
    if (auto wait = FetchMovie(info, path)) return *wait;
    for (const auto& target : targets.objs) {
        auto* movie = dynamic_cast<NMovie*>(target.get());
        if (!movie) {
            LogOrPrint(fmt::format(L"obj: '{}' is not a movie.", target->getName()), LOG_ERROR);
            return CommandResult::failed;
        }
        if (!movie->updateMovieToFile(path)) return CommandResult::failed;
    }
    return CommandResult::success;
}

// Takes either a single true or false, or a colour with three numbers and an optional debug
// switch.
CommandResult Execute_movieChromakey(const ParseInfo& info) {
    const auto movie = NamedMovie(info.tokens[1]);
    if (!movie) return CommandResult::failed;
    // The short form touches only the use flag, so a key switched off and on again keeps its
    // colour and numbers.
    if (NHelper::checkTokensAreBools(info.tokens, {2})) {
        movie->GetState(NStateGetMethod::PUSH).chromakey.use = info.tokens[2] == L"true";
        return CommandResult::success;
    }
    const NHelper::TokenColour colour = NHelper::getColourFromTokens(info.tokens, 2);
    constexpr int kAfterHex = 3, kAfterChannels = 5;
    // A hex colour fills token 2 alone, so the numbers are tokens 3 to 5 and debug is 6. Separate
    // channels fill tokens 2 to 4, which moves the numbers to 5 to 7 and debug to 8.
    const int first = colour.fromHexToken ? kAfterHex : kAfterChannels;
    // Every argument is checked before anything changes.
    if (!NHelper::checkTokensAreNumbers(info.tokens, {first, first + 1, first + 2})) {
        return CommandResult::invalid_tokens;
    }
    const auto debugToken = static_cast<std::size_t>(first + 3);
    const bool hasDebug = debugToken < info.tokens.size();
    if (hasDebug && !NHelper::checkTokensAreBools(info.tokens, {static_cast<int>(debugToken)})) {
        return CommandResult::invalid_tokens;
    }
    ChromaKey& key = movie->GetState(NStateGetMethod::PUSH).chromakey;
    key.use = true;
    key.colour = colour.colour;
    key.similarity = FloatOf(info, static_cast<std::size_t>(first));
    key.smoothness = FloatOf(info, static_cast<std::size_t>(first + 1));
    key.spill = FloatOf(info, static_cast<std::size_t>(first + 2));
    // Leaving the last token out switches debug off; it does not keep the value of an earlier
    // line.
    key.debug = hasDebug && info.tokens[debugToken] == L"true";
    return CommandResult::success;
}

// Looks the movie up before checking the number, so an unknown name is the error reported when
// both are wrong. A number that parseInt cannot read is stored as 0.
CommandResult Execute_movieFinishType(const ParseInfo& info) {
    const auto movie = NamedMovie(info.tokens[1]);
    if (!movie) return CommandResult::failed;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {2})) return CommandResult::invalid_tokens;
    movie->GetState(NStateGetMethod::PUSH).on_finish_display_type = NHelper::parseInt(info.tokens[2]).value_or(0);
    return CommandResult::success;
}

// Works on whatever has a CPlayable component, not just movies. Targets without one are passed
// over, and the line succeeds even when nothing was paused.
CommandResult Execute_pause(const ParseInfo& info) {
    NHelper::TokenView tokens = info.tokens;
    for (const auto& target : TweenHelper::getTargetObjs(tokens, false).objs) {
        NState_Abstract& state = target->GetAbstractState(NStateGetMethod::PUSH);
        if (CPlayable* playable = state.FindComponent<CPlayable>()) playable->SetPlayState(PlayState::paused, false);
    }
    return CommandResult::success;
}

CommandResult Execute_play(const ParseInfo& info) {
    NHelper::TokenView tokens = info.tokens;
    for (const auto& target : TweenHelper::getTargetObjs(tokens, false).objs) {
        NState_Abstract& state = target->GetAbstractState(NStateGetMethod::PUSH);
        CPlayable* playable = state.FindComponent<CPlayable>();
        // An object that is already playing is left alone, so its play state is not set a second
        // time.
        if (playable && playable->GetPlayState() != PlayState::playing) {
            playable->SetPlayState(PlayState::playing, false);
        }
    }
    return CommandResult::success;
}

// Changes volume through a tween for each target, with the percentage in the token after the
// targets and the duration in the one after that.
CommandResult Execute_volume(const ParseInfo& info) {
    NHelper::TokenView tokens = info.tokens;
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(tokens, false);
    const TweenMethod method = TweenShared::LastMethod(tokens);
    const int percentToken = targets.index + 1;
    if (!NHelper::checkTokensArePercents(tokens, {percentToken})) return CommandResult::invalid_tokens;
    const float percent = NHelper::getPercentValue(tokens[static_cast<std::size_t>(percentToken)]);
    const TweenInfo::Duration duration = TweenShared::DurationAt(tokens, percentToken + 1);
    const bool relative = TweenShared::IsRelative(info);
    for (const auto& target : targets.objs) {
        // Objects without a volume are skipped before their start values are asked for, so a mixed
        // group of targets does not fail the line.
        if (!target->GetAbstractState().HasComponent<CVolume>()) continue;
        std::vector<float> init = TweenHelper::getInitVals(*target, TweenType::Volume);
        // The destination is worked out from this target's own start values, so one relative line
        // can serve objects at different volumes. It must be computed before init is moved into
        // the tween.
        std::vector<float> dest = TweenHelper::setTweenDestVals(init, {percent}, relative);
        TweenInfo tween(target.get(), TweenType::Volume, method, duration, std::move(init), std::move(dest), false);
        TweenShared::PushTo(*target, tween, tween.skip_condition);
    }
    return CommandResult::success;
}

}  // namespace tdl::NCommands
