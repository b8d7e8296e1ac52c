#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "80.Obj/UI/Button/NButton.h"
#include "80.Obj/UI/UIObjectHooks.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

// How the backlog reaches the scene, the parsers and the variables, and how its voice
// buttons and scroll bars reach the backlog.

namespace tdl {

namespace {

std::optional<BacklogVoiceLine> VisibleVoiceLine(int index) {
    const auto& backlog = CoreHelper::Entities().pBacklog;
    if (!backlog) return std::nullopt;
    BacklogVoiceInfo voice = backlog->GetVisibleVoiceInfo(index);
    if (voice.index < 0 || voice.file.empty()) return std::nullopt;
    return BacklogVoiceLine{{std::move(voice.file), std::move(voice.volume_var), std::move(voice.on_var)}, voice.index};
}

// The button stands left of its row's last pixel line, moved by the offset the script set,
// and fades with the box.
void FollowBacklogLine(NObj& button, const BacklogVoiceLine& line) {
    const auto& backlog = CoreHelper::Entities().pBacklog;
    const std::shared_ptr<NTextbox> textbox = backlog ? backlog->GetTextbox() : nullptr;
    if (!textbox) return;
    NState_Abstract& state = button.GetAbstractState();
    const auto info = state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional();
    if (!info) return;
    const CoreMath::Vector2<int> offset = CoreHelper::SysVars().backlog_voice_button_offset.getCurVal(true);
    const auto box = textbox->GetState().GetComponent<CTransform>().GetXY();
    const float rowBottom = static_cast<float>((line.line_index + 1) * backlog->GetRowHeight());
    state.GetComponent<CTransform>().SetXY(
        {box.x - static_cast<float>(info->render_size.x) + static_cast<float>(offset.x),
         rowBottom + box.y - static_cast<float>(info->render_size.y) + static_cast<float>(offset.y)});
    CColour& colour = state.GetComponent<CColour>();
    CoreMath::Colour faded = colour.GetColourWorld();
    faded.a = textbox->GetState().GetComponent<CColour>().GetColourWorld().a;
    colour.SetColour(faded);
}

void InstallVoiceButtonHooks() {
    UIObjectHooks& hooks = UIObjectHooks::Installed();
    hooks.backlogVoiceLine = VisibleVoiceLine;
    hooks.followBacklogLine = FollowBacklogLine;
    // Without a backlog a scroll bar stands at the end, as over a closed one.
    hooks.backlogScrollPosition = [] {
        const auto& backlog = CoreHelper::Entities().pBacklog;
        return backlog ? backlog->GetScrollPosition() : 1.f;
    };
    hooks.setBacklogScrollPosition = [](float position) {
        if (const auto& backlog = CoreHelper::Entities().pBacklog) backlog->SetScrollPosition(position);
    };
}

}  // namespace

void CoreMgr::InstallBacklogHooks() {
    InstallVoiceButtonHooks();
    if (!CVarParserMgr::Exists()) return;
    CVarParserMgr::GetInstance().SetBacklogScrollPositionSource([]() -> std::optional<double> {
        const auto& backlog = CoreHelper::Entities().pBacklog;
        if (!backlog) return std::nullopt;
        return backlog->GetScrollPosition();
    });
}

}  // namespace tdl
