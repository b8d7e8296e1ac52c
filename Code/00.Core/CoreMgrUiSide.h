/*
 * Connects UI objects to script variables, the backlog, sounds, loop scripts and the scene,
 * holding no state of its own between calls.
 */
#pragma once

#include "80.Obj/00/UiSide.h"

namespace tdl {

// The UI side over the parsers and the command handlers: each answer comes from whichever
// manager exists at the time of the call.
class CoreMgrUiSide : public UiSide {
public:
    // The backlog position is answered before the variables are searched; a variable that holds no
    // number still counts as found.
    NumberVariable ReadNumber(const tstring& name) override;
    bool WriteNumber(const tstring& name, double value) override;
    // Gives 0 before the first story state, but 1 when a story state has no backlog.
    float BacklogScrollPosition() override;
    void SetBacklogScrollPosition(float position) override;
    void PlaySound(const tstring& source, const tstring& objectName, const tstring& file) override;
    std::optional<tstring> ButtonWaitPrefix(int parserId) override;
    void ReleaseButtonWait(int parserId) override;
    std::optional<BacklogVoiceLine> VisibleVoiceLine(int visibleIndex) override;
    // With line_index 2, a row height of 30 and no offset, the button's bottom edge lands 90 below
    // the box's y.
    void FollowBacklogLine(NObj& button, const BacklogVoiceLine& line) override;
    void ReplayBacklogVoice(const BacklogVoiceLine& line) override;
    std::optional<bool> LoopAllowsParse(const tstring& customId) override;
    void SetLoopAllowsParse(const tstring& customId, bool allow) override;
    bool WarpLoopToBookmark(const tstring& customId, const tstring& bookmark) override;
    void EndLoopScript(const tstring& customId) override;
    void StartLoopScript(const tstring& customId, const tstring& path, const tstring& bookmark, const tstring& value,
                         std::function<bool()> mayStart) override;
    std::shared_ptr<NObj> CreateVoiceButton(const tstring& name, const UIBasicRes& resources, int row,
                                            NTextbox& textbox) override;
    // True may mean only queued: while the object manager is locked, the later add's result is
    // dropped.
    bool AddToScene(const std::shared_ptr<NObj>& obj) override;
    void ContinueParser() override;
};

}  // namespace tdl
