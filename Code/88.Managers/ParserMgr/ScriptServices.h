#pragma once

#include <functional>
#include <optional>

#include "90.Utility/tstring.h"

namespace pugi {
class xml_document;
}

namespace tdl {

// What the script-control commands and the parser ask of the subsystems around them: the
// Lua state, the message-box dialog, the current text area, movies and voices, the host's
// text input and the game-state manager's global document. Each owner installs its part;
// a part left empty answers as an engine without that subsystem would (no dialog, no text
// area, no movie, no text input, no global document).
struct ScriptServices {
    // The text object that text commands write into, as the continue step sees it.
    struct TextArea {
        tstring name;
        bool displaying = false;  // still revealing its text
        float alpha = 1.0f;       // alpha of its world colour
    };

    // Runs a Lua file (quotes removed, default folder "Scripts/"); with a parser id of 0 or
    // more, that parser's WAIT_EXTERNAL_SCRIPT_FINISH is released after the file ran.
    // Whether it ran.
    std::function<bool(const tstring& path, int parser_id)> luaLoadFile;
    // Runs Lua code; with a parser id of 0 or more the code's end releases that parser's
    // WAIT_EXTERNAL_SCRIPT_FINISH. Whether it ran.
    std::function<bool(int parser_id, const tstring& code, const tstring& name)> luaLoad;
    // True while a message box is shown.
    std::function<bool()> dialogActive;
    std::function<std::optional<TextArea>()> currentTextArea;
    // Shows the whole text of the current text area at once (which ends a
    // WAIT_TEXTDISPLAYFIN).
    std::function<void()> finishTextDisplay;
    // Whether at least one movie object exists.
    std::function<bool()> movieExists;
    // Renames every voice object to its name followed by "_auto_destroyed_voice".
    std::function<void()> markVoicesForFadeout;
    // Starts the host's text input for a WAIT_TEXTINPUT. Nothing watches the input's end:
    // the wait lasts until a line asks another state of the parser.
    std::function<void()> startTextInput;
    // The global document (SaveData/global0.xml), marked changed; null without one.
    std::function<pugi::xml_document*()> globalDocument;

    // The process-wide services; core thread only.
    static ScriptServices& Installed();
};

}  // namespace tdl
