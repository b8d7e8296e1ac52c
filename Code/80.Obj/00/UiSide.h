#pragma once

#include <memory>
#include <optional>

#include "00.Core/VNState/UIBasicRes.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NObj;
class NTextbox;

// What the objects the player works with ask of the layers above them: the state loops about
// the parser they run their script in, the backlog for its voice buttons and the reader's
// pace. The core implements it over the managers and the command handlers and installs it
// when it is made; without a manager the answers are those of an engine without it. Core
// thread only.
class UiSide {
public:
    virtual ~UiSide() = default;

    // The allow_parse at the current line of the parser of that custom id; none when no
    // parser has that id.
    virtual std::optional<bool> LoopAllowsParse(const tstring& customId) = 0;
    // Writes that parser's allow_parse at the current line.
    virtual void SetLoopAllowsParse(const tstring& customId, bool allow) = 0;
    // Moves that parser to the bookmark and lets it read on; false when the bookmark is
    // missing (logged).
    virtual bool WarpLoopToBookmark(const tstring& customId, const tstring& bookmark) = 0;
    // Ends that parser's script.
    virtual void EndLoopScript(const tstring& customId) = 0;
    // Starts `path` at `bookmark` as a parallel script of the base parser under `customId`,
    // after the frame in play mode; `value` is the script's one value. Each field is taken
    // as it is: nothing in it is expanded or split again.
    virtual void StartLoopScript(const tstring& customId, const tstring& path, const tstring& bookmark,
                                 const tstring& value) = 0;

    // The voice button of a backlog view row: a button bound to the voice shown on that row,
    // in the text box's screen space and camera relationship, one layer above it.
    virtual std::shared_ptr<NObj> CreateVoiceButton(const tstring& name, const UIBasicRes& resources, int row,
                                                    NTextbox& textbox) = 0;
    // Adds the object under the root, now or, while the object manager is locked, from the
    // event queue; false when it was refused at once (always without an object manager).
    virtual bool AddToScene(const std::shared_ptr<NObj>& obj) = 0;
    // Lets the current parser go on unless it waits for the reader.
    virtual void ContinueParser() = 0;

    // The installed side. None installed is a fault of the program's start-up: reported as a
    // failed check, then the process stops, since no object can run without it.
    static UiSide& Installed();
    // Installs `side` and hands back the one it replaces.
    static std::unique_ptr<UiSide> Install(std::unique_ptr<UiSide> side);
};

}  // namespace tdl
