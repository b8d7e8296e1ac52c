#pragma once

#include "80.Obj/Text/Backlog/BacklogVoiceInfo.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "90.Utility/tstring.h"

// The handlers of the sound, voice and music commands.
namespace tdl::NCommands {

// ---- sounds and music (CmdHandlerSound.cpp)

// `soundEffect <name> <file> ["repeat"]` under SFX/; `soundEffect0` starts silent.
CommandResult Execute_soundEffect(const ParseInfo& info);
// `bgvoice <name> <file> [<volume_var>|"none"] [<voice prefix>] [<fade ms>]` under Voices/;
// play mode only.
CommandResult Execute_bgvoice(const ParseInfo& info);
// `syncSound <name> <file from the top folder> <target>`.
CommandResult Execute_syncSound(const ParseInfo& info);
// `soundChecker <name> <target> <ms> <command...>`.
CommandResult Execute_soundChecker(const ParseInfo& info);
// `bgm [<name>] <file> ["repeat"]` under BGM/ (name "vn_sysBGM" when the first argument holds
// a "."); the music already playing that file goes on (5) while bgmAutoContinue is on.
CommandResult Execute_bgm(const ParseInfo& info);
CommandResult Execute_bgmAutoContinue(const ParseInfo& info);
CommandResult Execute_logAmplitude(const ParseInfo& info);
// `loopRegion [<name>] <start ms> <end ms>`.
CommandResult Execute_loopRegion(const ParseInfo& info);

// ---- voices (CmdHandlerSound_voice.cpp)

// `voice <name> <file> [<volume_var>] [<on_var>] ["noBacklogAddition"]` under Voices/.
CommandResult Execute_voice(const ParseInfo& info);
// `autoVoice <name> <type> ["noBacklogAddition"]`: the type's next numbered file; the
// number moves on only when the voice plays.
CommandResult Execute_autoVoice(const ParseInfo& info);
// `setAutoVoice <type> <format> <next number> [<volume_var>] [<on_var>]`.
CommandResult Execute_setAutoVoice(const ParseInfo& info);
// Plays the last voice added to the backlog again as "vn_replay_voice".
CommandResult Execute_voiceReplay(const ParseInfo& info);

// The voice playback of voice, autoVoice, voiceReplay and the backlog's voice button: token 1
// the name, 2 the file, 3 the volume variable, 4 the on-variable. Play mode only.
CommandResult PlayVoice(const ParseInfo& info, bool addToBacklog, bool isReplay);
// Plays a backlog line's voice again as "vn_sysVoice_backlogReplay", without logging it to
// the backlog, after removing the voices that play.
CommandResult ReplayBacklogVoice(const BacklogVoiceInfo& voice);
// With a replay or voice play method 2: renames every voice to its name followed by
// "_auto_destroyed_voice" and fades those out through the fadeout command.
void AutoDestroyVoices(bool isReplay);
// Renames every voice to its name followed by "_auto_destroyed_voice".
void MarkVoicesForFadeout();

// ---- movies and playback (CmdHandlerSound_movie.cpp)

// `movie <name> <file> <x> <y> <r> ["repeat"] [<camera>]` under Movies/; `movie0` starts
// transparent and silent. Without "repeat" it is refused (7) while text is skipped.
CommandResult Execute_movie(const ParseInfo& info);
// `setMovie <targets> <file>`: every target must be a movie showing a file of that size.
CommandResult Execute_setMovie(const ParseInfo& info);
// `movieChromakey <name> "true"|"false"` or `<name> <colour> <similarity> <smoothness>
// <spill> ["true"|"false" for the debug view]`.
CommandResult Execute_movieChromakey(const ParseInfo& info);
// `movieFinishType <name> <n>`: 0 hides an ended movie, any other keeps its last picture.
CommandResult Execute_movieFinishType(const ParseInfo& info);
// `pause <targets>` and `play <targets>`: every target with a play state.
CommandResult Execute_pause(const ParseInfo& info);
CommandResult Execute_play(const ParseInfo& info);
// `volume <targets> <percent>% [<duration>] [<method>]`; `volume2` adds the percent.
CommandResult Execute_volume(const ParseInfo& info);

}  // namespace tdl::NCommands
