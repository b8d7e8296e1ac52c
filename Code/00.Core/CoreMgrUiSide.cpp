#include "00.Core/CoreMgrUiSide.h"

#include "00.Core/CoreState.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "80.Obj/UI/Button/NButton.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ObjectRequests.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"

namespace tdl {

namespace {

constexpr std::uint8_t kQueueMode = 0;

}  // namespace

std::optional<bool> CoreMgrUiSide::LoopAllowsParse(const tstring& customId) {
    return NCommands::LoopAllowsParse(customId);
}

void CoreMgrUiSide::SetLoopAllowsParse(const tstring& customId, bool allow) {
    NCommands::SetLoopAllowsParse(customId, allow);
}

bool CoreMgrUiSide::WarpLoopToBookmark(const tstring& customId, const tstring& bookmark) {
    return NCommands::WarpLoopToBookmark(customId, bookmark);
}

void CoreMgrUiSide::EndLoopScript(const tstring& customId) { NCommands::EndLoopScript(customId); }

void CoreMgrUiSide::StartLoopScript(const tstring& customId, const tstring& path, const tstring& bookmark,
                                    const tstring& value) {
    NCommands::StartLoopScript(customId, path, bookmark, value);
}

// The voice button of a view row: in the box's screen space and camera relationship, just
// in front of it, bound to the voice shown on its row.
std::shared_ptr<NObj> CoreMgrUiSide::CreateVoiceButton(const tstring& name, const UIBasicRes& resources, int row,
                                                       NTextbox& textbox) {
    std::shared_ptr<NButton> button = NButton::Create(name, resources);
    if (!button) return nullptr;
    sTextbox& box = textbox.GetState();
    sButton& state = button->GetState();
    LocationData& location = state.GetComponent<CLocation>().GetData();
    location.screenspace_name = box.GetComponent<CLocation>().GetData().screenspace_name;
    location.screenspace_index = box.GetComponent<CLocation>().GetData().screenspace_index;
    state.GetComponent<CRenderable>()._camera_relationship = box.GetComponent<CRenderable>()._camera_relationship;
    state.GetComponent<CTransform>().SetR(box.GetComponent<CTransform>().GetR() + 1.f);
    button->triggerType = ButtonTrigger::backlog_voice_replay;
    button->SetBacklogVoiceIdx(row);
    button->BindClickable();
    return button;
}

bool CoreMgrUiSide::AddToScene(const std::shared_ptr<NObj>& obj) {
    if (!CObjMgr::Exists()) return false;
    if (CObjMgr::GetInstance().IsUnlocked()) return CObjMgr::GetInstance().AddToEntities(obj);
    // The object manager is walking its objects: the button joins once the walk is over.
    EventFunction add;
    add.name = obj->getName();
    add.body = [obj] {
        if (CObjMgr::Exists()) CObjMgr::GetInstance().AddToEntities(obj);
    };
    CoreState::Current()->PushEventFunction(add, kQueueMode);
    return true;
}

void CoreMgrUiSide::ContinueParser() {
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return;
    Parser* parser = CParserMgr::GetInstance().CurParser();
    if (parser && parser->getParserState() != ParserState::PARSE_FIN) {
        std::ignore = parser->setParserState(ParserState::PARSE_CONT);
    }
}

}  // namespace tdl
