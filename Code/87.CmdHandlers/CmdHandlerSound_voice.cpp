/*
 * Plays voices from script lines, from numbered automatic entries and as replays of the last voice
 * or one in the backlog. Each route builds a token list and ends in PlayVoice, which waits for the
 * file, deals with earlier voices and puts the new one into the scene. The last voice's file and
 * two variable texts stay in SysVars, where Execute_voiceReplay picks them up. Fading depends on
 * names: voices are renamed with a suffix, and the fadeout command is then run on the pattern that
 * matches it.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Media/Sounds/NVoice.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Volume/CVolume.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSound.h"
#include "87.CmdHandlers/CmdHandlerSound_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "89.Misc/HelperFormat.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;

const tstring kVoicesFolder = L"Voices/";
const tstring kReplayName = L"vn_replay_voice";
const tstring kBacklogReplayName = L"vn_sysVoice_backlogReplay";
const tstring kFadingSuffix = L"_auto_destroyed_voice";
// Has to end in the same text as kFadingSuffix, or the renamed voices are not found by the fade.
const tstring kFadingPattern = L".*_auto_destroyed_voice";
const tstring kNoBacklog = L"noBacklogAddition";
constexpr std::uint8_t kFadeOnNewVoice = 2;
constexpr int kReplayFadeMs = 200;

// The next backlog line carries the voice.
void QueueBacklogVoice(const tstring& file, const tstring& volumeVar, const tstring& onVar) {
    if (const auto& backlog = CoreHelper::Entities().pBacklog) backlog->PushPendingVoice({-1, file, volumeVar, onVar});
}

// The line's tokens without a last "noBacklogAddition", and whether it was there.
std::pair<ParseInfo, bool> WithoutNoBacklog(const ParseInfo& info) {
    // Works on a copy, since the caller's line is constant. Dropping the option keeps PlayVoice
    // from taking it for a variable text: with four tokens, "noBacklogAddition" at index 3 would
    // otherwise become volume_var.
    ParseInfo copy = info;
    const bool found = isTokenCmdOption(copy.tokens, static_cast<int>(copy.tokens.size()) - 1, kNoBacklog);
    if (found) copy.tokens.pop_back();
    return {std::move(copy), found};
}

tstring TokenOrEmpty(const ParseInfo& info, std::size_t index) {
    return index < info.tokens.size() ? info.tokens[index] : tstring();
}

}  // namespace

// Renames every voice so that the fade can pick them out by pattern. A voice marked twice carries
// the suffix twice and still matches, because the pattern accepts anything before the last one.
void MarkVoicesForFadeout() {
    for (const auto& voice : getObjsWithNType(NType::sound_voice)) {
        auto& sound = static_cast<NVoice&>(*voice);
        sound.Rename(sound.getName() + kFadingSuffix);
    }
}

void AutoDestroyVoices(bool isReplay) {
    const SysVars::VoicePlayConfig config = CoreHelper::SysVars().sysVoicePlayConfig.getCurVal(true);
    // A replay fades the earlier voices under any configured method; a normal voice does so only
    // under method 2.
    if (!isReplay && config.method != kFadeOnNewVoice) return;
    MarkVoicesForFadeout();
    if (!CCommandMgr::Exists() || !CCommandMgr::GetInstance()._commands) return;
    // The fade is the fadeout command's, whichever handler the table holds for it.
    const auto& fadeout = CCommandMgr::GetInstance().Commands()->fadeout;
    const int ms = isReplay ? kReplayFadeMs : config.fadeout_ms;
    // For a replay this gives the command's word followed by ".*_auto_destroyed_voice 200";
    // otherwise the last number is the configured fadeout_ms.
    ParseInfo line(fmt::format(L"{} {} {}", fadeout->_token_name, kFadingPattern, ms));
    line.parse_type = ParseType::other_source;
    fadeout->try_ExecuteCommand(line);
}

// Needs at least the command word, name and file; tokens 3 and 4 may be missing and are then
// stored as empty texts. The name search comes before the fade renames anything, so it still finds
// an earlier voice under its own name for ReplaceAndAdd.
CommandResult PlayVoice(const ParseInfo& info, bool addToBacklog, bool isReplay) {
    if (!ScriptShared::InPlayMode()) return CommandResult::play_mode_only;
    const tstring name = EvalText(info.tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::sound_voice}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const tstring file = EvalText(info.tokens[2]);
    // The file is fetched before the earlier voices fade, so that a line waiting for its
    // file does not rename and fade them again each time it runs.
    const NFilepath path = NFilepath::CreateFromScriptPath(kVoicesFolder, file);
    if (auto wait = SoundShared::FetchAhead(info, path, StreamLifetime::dont_cache)) return *wait;
    AutoDestroyVoices(isReplay);
    const std::shared_ptr<Parser> maker = info.SourceParser();
    // A line without a source parser gives the voice an empty weak pointer in place of the
    // parser's count of skipped lines.
    const auto voice =
        NVoice::Create(name, file, maker ? maker->LinesSkippedPast() : std::weak_ptr<const std::uint64_t>());
    if (!voice) return CommandResult::failed;
    voice->volume_var = TokenOrEmpty(info, 3);
    voice->on_var = TokenOrEmpty(info, 4);
    voice->GetState(NStateGetMethod::PUSH).GetComponent<CVolume>().val = SoundShared::StartVolume(info);
    // Comes after the texts and start volume are set, so that this first update works with them
    // before the voice enters the scene.
    voice->Update();
    // Any other voice stops a running backlog replay, so the two do not sound together.
    if (name != kBacklogReplayName) {
        if (const auto replayed = getObjWithName(kBacklogReplayName);
            replayed && replayed->getNType() == NType::sound_voice) {
            replayed->GetAbstractState(NStateGetMethod::PUSH)
                .GetComponent<CPlayable>()
                .SetPlayState(PlayState::stopped, false);
        }
    }
    // Replays come in with addToBacklog false and leave the remembered voice alone. So does a line
    // with "noBacklogAddition": a voiceReplay after it plays the voice remembered before.
    if (addToBacklog && CoreHelper::Entities().pBacklog) {
        SysVars& vars = CoreHelper::SysVars();
        vars.lastVoiceFile = file;
        vars.lastVoiceToken3 = voice->volume_var;
        vars.lastVoiceToken4 = voice->on_var;
        QueueBacklogVoice(vars.lastVoiceFile, vars.lastVoiceToken3, vars.lastVoiceToken4);
    }
    return SoundShared::ReplaceAndAdd(search.foundEntity, voice);
}

CommandResult ReplayBacklogVoice(const BacklogVoiceInfo& voice) {
    // Voices are destroyed outright here, with no fade.
    for (const auto& playing : getObjsWithNType(NType::sound_voice)) playing->Destroy();
    ParseInfo line;
    line.parse_type = ParseType::other_source;
    // The voice's texts stay tokens of their own: a file name with a blank is one file.
    line.tokens = {L"voice", kBacklogReplayName, voice.file, voice.volume_var, voice.on_var};
    return PlayVoice(line, false, false);
}

CommandResult Execute_voice(const ParseInfo& info) {
    const auto [line, noBacklog] = WithoutNoBacklog(info);
    return PlayVoice(line, !noBacklog, false);
}

// Stores or overwrites the entry for a type. The key is evaluated here and in Execute_autoVoice,
// so both must evaluate it the same way to meet; the format is kept as written.
CommandResult Execute_setAutoVoice(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {3})) return CommandResult::invalid_tokens;
    SysVars::VoiceAutoInfo& entry = CoreHelper::SysVars().voiceAutoRes.pushCurVal()[EvalText(info.tokens[1])];
    entry.format = info.tokens[2];
    entry.next_number = ScriptShared::LeadingInteger(info.tokens[3]);
    entry.volume_var = TokenOrEmpty(info, 4);
    entry.volume_on_var = TokenOrEmpty(info, 5);
    return CommandResult::success;
}

// Builds an ordinary voice line from the stored entry and runs it. The number advances only on
// success: with next_number at 7, a run that waits for its file leaves 7 for the next try, and the
// run that plays leaves 8.
CommandResult Execute_autoVoice(const ParseInfo& info) {
    const tstring type = EvalText(info.tokens[2]);
    SysVars::VoiceAutoRes& entries = CoreHelper::SysVars().voiceAutoRes.pushCurVal();
    const auto found = entries.find(type);
    if (found == entries.end()) {
        LogOrPrint(fmt::format(L"voice auto play type:'{}', does not exist", type), LOG_ERROR);
        return CommandResult::failed;
    }
    ParseInfo voice;
    // Copying the parse type lets a script line wait for its file as a plain voice line does, and
    // copying the command word keeps the suffix "0" that StartVolume looks for.
    voice.parse_type = info.parse_type;
    voice.tokens = {info.tokens[0], EvalText(info.tokens[1]),
                    NHelper::formatWithNumber(found->second.format, found->second.next_number),
                    found->second.volume_var, found->second.volume_on_var};
    // Put back as the last token, where Execute_voice looks for it and strips it again.
    if (WithoutNoBacklog(info).second) voice.tokens.push_back(GetCmdOption(kNoBacklog));
    const CommandResult result = Execute_voice(voice);
    // The line may have moved the history on: number the entry of the current line.
    if (result == CommandResult::success) ++CoreHelper::SysVars().voiceAutoRes.pushCurVal()[type].next_number;
    return result;
}

CommandResult Execute_voiceReplay(const ParseInfo& info) {
    const SysVars& vars = CoreHelper::SysVars();
    // With no voice remembered there is nothing to replay, and the line counts as handled.
    if (vars.lastVoiceFile.empty()) return CommandResult::failed_assumed_handled;
    ParseInfo replay;
    replay.parse_type = info.parse_type;
    replay.tokens = {L"voice", kReplayName, vars.lastVoiceFile, vars.lastVoiceToken3, vars.lastVoiceToken4};
    return PlayVoice(replay, false, true);
}

}  // namespace tdl::NCommands
