#pragma once

#include <functional>
#include <optional>

#include "00.Core/CoreMgrScriptServices.h"

namespace tdl::test {

// The engine's script services with the ones a test steers: each function the test fills
// answers in the engine's place. Installed for its life over whatever was installed before
// (the running core's own, made at its start), which comes back after it; so it is made after
// the engine has started and goes before the engine does.
class SteeredServices : public CoreMgrScriptServices {
public:
    SteeredServices() : _scope(*this) {}

    std::function<std::optional<bool>(const tstring& path, int parser_id)> luaLoadFile;
    std::function<std::optional<bool>(int parser_id, const tstring& code, const tstring& name)> luaLoad;
    std::function<bool()> dialogActive;
    std::function<std::optional<TextArea>()> currentTextArea;
    std::function<void()> finishTextDisplay;
    std::function<bool()> movieExists;
    std::function<void()> markVoicesForFadeout;
    std::function<pugi::xml_document*()> globalDocument;

    std::optional<bool> LuaLoadFile(const tstring& path, int parser_id) override {
        return luaLoadFile ? luaLoadFile(path, parser_id) : CoreMgrScriptServices::LuaLoadFile(path, parser_id);
    }
    std::optional<bool> LuaLoad(int parser_id, const tstring& code, const tstring& name) override {
        return luaLoad ? luaLoad(parser_id, code, name) : CoreMgrScriptServices::LuaLoad(parser_id, code, name);
    }
    bool DialogActive() override { return dialogActive ? dialogActive() : CoreMgrScriptServices::DialogActive(); }
    std::optional<TextArea> CurrentTextArea() override {
        return currentTextArea ? currentTextArea() : CoreMgrScriptServices::CurrentTextArea();
    }
    void FinishTextDisplay() override {
        if (finishTextDisplay) return finishTextDisplay();
        CoreMgrScriptServices::FinishTextDisplay();
    }
    bool MovieExists() override { return movieExists ? movieExists() : CoreMgrScriptServices::MovieExists(); }
    void MarkVoicesForFadeout() override {
        if (markVoicesForFadeout) return markVoicesForFadeout();
        CoreMgrScriptServices::MarkVoicesForFadeout();
    }
    pugi::xml_document* GlobalDocument() override {
        return globalDocument ? globalDocument() : CoreMgrScriptServices::GlobalDocument();
    }

private:
    ScriptServices::Scope _scope;
};

}  // namespace tdl::test
