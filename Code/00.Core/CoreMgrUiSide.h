#pragma once

#include "80.Obj/00/UiSide.h"

namespace tdl {

// The UI side over the parsers and the command handlers: each answer comes from whichever
// manager exists at the time of the call.
class CoreMgrUiSide : public UiSide {
public:
    std::optional<bool> LoopAllowsParse(const tstring& customId) override;
    void SetLoopAllowsParse(const tstring& customId, bool allow) override;
    bool WarpLoopToBookmark(const tstring& customId, const tstring& bookmark) override;
    void EndLoopScript(const tstring& customId) override;
    void StartLoopScript(const tstring& customId, const tstring& path, const tstring& bookmark,
                         const tstring& value) override;
    std::shared_ptr<NObj> CreateVoiceButton(const tstring& name, const UIBasicRes& resources, int row,
                                            NTextbox& textbox) override;
    bool AddToScene(const std::shared_ptr<NObj>& obj) override;
    void ContinueParser() override;
};

}  // namespace tdl
