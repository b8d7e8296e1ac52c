/*
 * Turns the sound, background voice, synced sound, sound checker and music commands into objects.
 * The creating handlers share one path: evaluate the name, search for an object of that name and
 * type, fetch the file where there is one, create the new object, and let ReplaceAndAdd put it in
 * the place of the old one. A return before that last step leaves the old object as it was. The
 * remaining handlers change a system switch or the loop region of music that exists already.
 */
#include "87.CmdHandlers/CmdHandlerSound.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Media/Music/NMusic.h"
#include "80.Obj/Media/SoundChecker/NSoundChecker.h"
#include "80.Obj/Media/Sounds/NBGVoice.h"
#include "80.Obj/Media/Sounds/NSound.h"
#include "80.Obj/Media/SyncSound/NSyncSound.h"
#include "81.Components/Volume/CVolume.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSound_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/SyntaxCommands.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;
using SoundShared::FetchAhead;
using SoundShared::ReplaceAndAdd;
using SoundShared::StartVolume;

const tstring kSfxFolder = L"SFX/";
const tstring kVoicesFolder = L"Voices/";
const tstring kBgmFolder = L"BGM/";
// Music started without a name gets this one, so the next unnamed `bgm` finds it and replaces it.
const tstring kDefaultMusicName = L"vn_sysBGM";

// A switch of the system settings set at the current line from a "true" or "false" token.
CommandResult SetSwitch(const ParseInfo& info, LineTrackVar<bool> SysVars::*member) {
    // The check has to come first, because the comparison below takes everything but "true" as
    // false: a misspelt "ture" would otherwise turn the switch off.
    if (!NHelper::checkTokensAreBools(info.tokens, {1})) return CommandResult::invalid_tokens;
    (CoreHelper::SysVars().*member).pushCurVal() = info.tokens[1] == L"true";
    return CommandResult::success;
}

}  // namespace

namespace SoundShared {

// An empty result tells the caller to go on and create its object; a value is the result the
// caller must return at once. Lines of a parse type other than own_script skip the fetch and the
// empty path test, so for them a bad file shows up only when the object is created.
std::optional<CommandResult> FetchAhead(const ParseInfo& info, const NFilepath& path, StreamLifetime lifetime) {
    if (info.parse_type != ParseType::own_script) return std::nullopt;
    if (path.IsEmpty() || !CAudioMgr::Exists()) return CommandResult::failed;
    return CAudioMgr::GetInstance().TriggerFetchResource_IfNeeded(path, lifetime);
}

// Looks at the command word, not at the object's name: `soundEffect0` gives 0 and `soundEffect`
// gives 100. Needs at least one token.
float StartVolume(const ParseInfo& info) {
    constexpr float kFull = 100.f;
    return NHelper::endsWithSuffix0(info.tokens[0]) ? 0.f : kFull;
}

// `replaced` may be null, as a valid search need not have found anything; the new object is then
// added without taking another's place.
CommandResult ReplaceAndAdd(const std::shared_ptr<NObj>& replaced, const std::shared_ptr<NObj>& made) {
    const bool added = CObjMgr::Exists() && CObjMgr::GetInstance().AddToEntities(made, replaced);
    return added ? CommandResult::success : CommandResult::failed;
}

}  // namespace SoundShared

CommandResult Execute_soundEffect(const ParseInfo& info) {
    const tstring name = EvalText(info.tokens[1]);
    // A valid search is not the same as a match: is_valid_search decides whether the line may go
    // on, while foundEntity may still be null. Searching before the fetch means a refused name
    // requests no file.
    const ObjSearchResult search = searchObjWithName(name, {NType::sound_effect}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const tstring file = EvalText(info.tokens[2]);
    // This tests whether a result is held, not whether it is a success: even a held success ends
    // the handler here, before a sound is created.
    if (auto wait = FetchAhead(info, NFilepath::CreateFromScriptPath(kSfxFolder, file), StreamLifetime::temporary)) {
        return *wait;
    }
    const bool repeat = isTokenCmdOption(info.tokens, 3, L"repeat");
    const auto sound = NSound::Create(name, file, repeat, StartVolume(info));
    if (!sound) return CommandResult::failed;
    return ReplaceAndAdd(search.foundEntity, sound);
}

CommandResult Execute_bgvoice(const ParseInfo& info) {
    // Tested before the search and the fetch, so outside play mode the line loads and changes
    // nothing.
    if (!ScriptShared::InPlayMode()) return CommandResult::play_mode_only;
    const tstring name = EvalText(info.tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::sound_bgvoice}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const tstring file = EvalText(info.tokens[2]);
    if (auto wait = FetchAhead(info, NFilepath::CreateFromScriptPath(kVoicesFolder, file), StreamLifetime::temporary)) {
        return *wait;
    }
    const auto voice = NBGVoice::Create(name, file);
    if (!voice) return CommandResult::failed;
    const std::size_t n = info.tokens.size();
    // The optional tokens go by position, and "none" fills the place of the volume variable so
    // that later ones can be given. In `bgvoice rain rain.ogg none ch1_ 800` the variable keeps
    // its default, the prefix is "ch1_" and the fade 800. Both texts are stored as the tokens hold
    // them, without EvalText.
    if (n >= 4 && !isTokenCmdOption(info.tokens, 3, L"none")) voice->volume_var = info.tokens[3];
    if (n >= 5) voice->pause_on_voice_with_prefix = info.tokens[4];
    // Must be false when there is no token 5, as that token is read right behind it. The fade then
    // keeps the value the object was created with.
    if (NHelper::checkTokensAreNumbers(info.tokens, {5})) {
        voice->fade_total_ms = NHelper::parseFloat(info.tokens[5]).value_or(voice->fade_total_ms);
    }
    // Create takes no volume here, unlike for the other sounds, so it is written into the voice's
    // state before the voice joins the entities.
    voice->GetState(NStateGetMethod::PUSH).GetComponent<CVolume>().val = StartVolume(info);
    return ReplaceAndAdd(search.foundEntity, voice);
}

CommandResult Execute_syncSound(const ParseInfo& info) {
    const tstring name = EvalText(info.tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::sound_sync}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const tstring file = EvalText(info.tokens[2]);
    // No folder is put before this path, unlike for effects, voices and music: the script names
    // the file from the top folder.
    if (auto wait = FetchAhead(info, NFilepath(NHelper::removeQuotes(file)), StreamLifetime::temporary)) return *wait;
    const tstring target = NHelper::removeQuotes(EvalText(info.tokens[3]));
    const auto sound = NSyncSound::Create(name, file, target, StartVolume(info));
    if (!sound) return CommandResult::failed;
    return ReplaceAndAdd(search.foundEntity, sound);
}

CommandResult Execute_soundChecker(const ParseInfo& info) {
    // Tested up front because LeadingInteger gives 0 for a text that is no number, which would
    // pass as a real time.
    if (!NHelper::checkTokensAreNumbers(info.tokens, {3})) return CommandResult::invalid_tokens;
    const tstring name = EvalText(info.tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::sound_checker}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    // The time loses its fraction, so "250.7" becomes 250. The command is kept unevaluated, so its
    // {{...}} groups get the values of the moment it runs. No file is involved, hence no fetch.
    const auto checker = NSoundChecker::Create(
        name, EvalText(info.tokens[2]), static_cast<float>(ScriptShared::LeadingInteger(info.tokens[3])),
        ScriptShared::CommandAsWritten(info, SyntaxCommands::kSoundCheckerCommandToken));
    if (!checker) return CommandResult::failed;
    return ReplaceAndAdd(search.foundEntity, checker);
}

CommandResult Execute_bgm(const ParseInfo& info) {
    const tstring first = EvalText(info.tokens[1]);
    // A "." in the first argument marks it as a file. `bgm theme.ogg repeat` reads the file from
    // token 1 and "repeat" from token 2; `bgm field theme.ogg repeat` reads them from tokens 2 and
    // 3. A music name must therefore not contain a ".".
    const bool unnamed = first.find(L'.') != tstring::npos;
    if (!unnamed && info.tokens.size() < 3) return CommandResult::invalid_tokens;
    const tstring name = unnamed ? kDefaultMusicName : first;
    const int file_index = unnamed ? 1 : 2;
    const ObjSearchResult search = searchObjWithName(name, {NType::sysBackgroundMusic}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const tstring file = EvalText(info.tokens[file_index]);
    const NFilepath path = NFilepath::CreateFromScriptPath(kBgmFolder, file);
    if (auto wait = FetchAhead(info, path, StreamLifetime::temporary)) return *wait;
    // Null when the search found nothing, in which case the same-file test is passed over and new
    // music is created.
    auto* playing = dynamic_cast<NMusic*>(search.foundEntity.get());
    // Compares the full path, folder included. A skipped line changes nothing on the playing
    // music, so its "repeat" and its start volume have no effect either: `bgm0` with the same file
    // does not silence it.
    if (playing && CoreHelper::SysVars().bgmAutoContinue.getCurVal(true) &&
        playing->GetState().GetPlayFilename() == path) {
        LogOrPrint(fmt::format(L"[Execute_bgm] bgmAutoWait. skipping command since same file: {}", file), LOG_INFO);
        return CommandResult::skipped;
    }
    const bool repeat = isTokenCmdOption(info.tokens, file_index + 1, L"repeat");
    const auto music = NMusic::Create(name, path, repeat, StartVolume(info));
    if (!music) return CommandResult::failed;
    return ReplaceAndAdd(search.foundEntity, music);
}

// Read by Execute_bgm to decide whether music already playing the requested file goes on.
CommandResult Execute_bgmAutoContinue(const ParseInfo& info) { return SetSwitch(info, &SysVars::bgmAutoContinue); }

CommandResult Execute_logAmplitude(const ParseInfo& info) { return SetSwitch(info, &SysVars::logAmplitude); }

CommandResult Execute_loopRegion(const ParseInfo& info) {
    // A number in first place means that no name was given: `loopRegion 1000 5000` has its times
    // at tokens 1 and 2, `loopRegion field 1000 5000` at 2 and 3. Music whose name is a number
    // cannot be addressed by it here.
    const bool unnamed = NHelper::checkStringIsNumber(info.tokens[1]);
    const int start = unnamed ? 1 : 2;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {start, start + 1})) return CommandResult::invalid_tokens;
    std::shared_ptr<NObj> music;
    if (unnamed) {
        // Found by type alone, so this also reaches music that was started under a name.
        music = getObjWithNType(NType::sysBackgroundMusic);
        if (!music) {
            LogOrPrint(L"[Execute_loopRegion] no bgm currently playing", LOG_ERROR);
            return CommandResult::failed;
        }
    } else {
        const tstring name = EvalText(info.tokens[1]);
        const ObjSearchResult search = searchObjWithName(name, {NType::sysBackgroundMusic}, true);
        // An invalid search and one without a match both become null and end in the same error.
        music = search.is_valid_search ? search.foundEntity : nullptr;
        if (!music) {
            LogOrPrint(fmt::format(L"[Execute_loopRegion] no bgm with name: '{}' currently playing", name), LOG_ERROR);
            return CommandResult::failed;
        }
    }
    // The unchecked cast relies on both branches above having looked for sysBackgroundMusic only;
    // widening either search would need a checked cast. Fractions of the times are cut off.
    static_cast<NMusic&>(*music).SetLoopRegion(ScriptShared::LeadingInteger(info.tokens[start]),
                                               ScriptShared::LeadingInteger(info.tokens[start + 1]));
    return CommandResult::success;
}

}  // namespace tdl::NCommands
