#pragma once

#include "88.Managers/ParserMgr/ScriptServices.h"

namespace tdl {

// The script services over the engine: each answer comes from whichever subsystem exists at
// the time of the call (the extern script manager's Lua state, the dialog, the object
// manager's text areas, movies and voices, the core's host, the game-state manager), and is
// the answer of an engine without it when none does. It holds no state of its own; a test
// derives from it to steer one service.
class CoreMgrScriptServices : public ScriptServices {
public:
    std::optional<bool> LuaLoadFile(const tstring& path, int parser_id) override;
    std::optional<bool> LuaLoad(int parser_id, const tstring& code, const tstring& name) override;
    bool DialogActive() override;
    std::pair<CommandResult, std::int32_t> StartMessageBoxScript(const NFilepath& path) override;
    std::optional<TextArea> CurrentTextArea() override;
    void FinishTextDisplay() override;
    bool MovieExists() override;
    void MarkVoicesForFadeout() override;
    void StartTextInput() override;
    pugi::xml_document* GlobalDocument() override;
};

}  // namespace tdl
