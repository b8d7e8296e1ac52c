#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "90.Utility/Singleton/InstalledSide.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_document;
}

namespace tdl {

class NFilepath;

// What the script-control commands and the parser ask of the subsystems around them: the
// Lua state, the message-box dialog and its script, the current text area, movies and voices, the host's
// text input and the game-state manager's global document. The core implements it over
// whichever of them exist at the time of the call and installs it for its life; a test
// installs its own to see or steer one of them. Without a core none is installed, and the
// callers answer as an engine without these subsystems would (no Lua state, no dialog, no
// text area, no movie, no text input, no global document): a run of the managers alone is
// a state the engine runs in, so they ask InstalledOrNull.
class ScriptServices : public InstalledSide<ScriptServices> {
public:
    // The text object that text commands write into, as the continue step sees it.
    struct TextArea {
        tstring name;
        bool displaying = false;  // still revealing its text
        float alpha = 1.0f;       // alpha of its world colour
    };

    virtual ~ScriptServices() = default;

    // Runs a Lua file (quotes removed, default folder "Scripts/"); with a parser id of 0 or
    // more, that parser's WAIT_EXTERNAL_SCRIPT_FINISH is released after the file ran.
    // Whether it ran; none without a Lua state.
    virtual std::optional<bool> LuaLoadFile(const tstring& path, int parser_id) = 0;
    // Runs Lua code, named in an error by `name` (the code as written; the code itself when
    // empty); with a parser id of 0 or more the code's end releases that parser's
    // WAIT_EXTERNAL_SCRIPT_FINISH. Whether it ran; none without a Lua state.
    virtual std::optional<bool> LuaLoad(int parser_id, const tstring& code, const tstring& name) = 0;
    // True while a message box is shown.
    virtual bool DialogActive() = 0;
    // Starts the message-box script in a new parser as the base parser's `script` command
    // would, its path taken as it is: the result and the new parser's unique id (failed and
    // -1 without a base parser).
    virtual std::pair<CommandResult, std::int32_t> StartMessageBoxScript(const NFilepath& path) = 0;
    virtual std::optional<TextArea> CurrentTextArea() = 0;
    // Shows the whole text of the current text area at once (which ends a
    // WAIT_TEXTDISPLAYFIN).
    virtual void FinishTextDisplay() = 0;
    // Whether at least one movie object exists.
    virtual bool MovieExists() = 0;
    // Renames every voice object to its name followed by "_auto_destroyed_voice".
    virtual void MarkVoicesForFadeout() = 0;
    // Starts the host's text input for a WAIT_TEXTINPUT. Nothing watches the input's end: the
    // wait lasts until a line asks another state of the parser.
    virtual void StartTextInput() = 0;
    // The global document (SaveData/global0.xml), marked changed; null without one.
    virtual pugi::xml_document* GlobalDocument() = 0;
};

}  // namespace tdl
