#include "00.Core/CoreMgrUiSide.h"

#include <tuple>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "80.Obj/UI/Button/NButton.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/CmdHandlerSound.h"
#include "87.CmdHandlers/ObjectRequests.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

namespace tdl {

namespace {

constexpr std::uint8_t kQueueMode = 0;
constexpr wchar_t kBacklogPosition[] = L"vn_backlog_pos";

// Whether the core has made its first story state; nothing of the story exists before.
bool StoryExists() {
    const CoreState* core = CoreState::Current();
    return core != nullptr && !core->vnstates.empty();
}

// The backlog of the current story state; none before the first story state and none in a
// run without managers.
NBacklog* CurrentBacklog() { return StoryExists() ? CoreHelper::Entities().pBacklog.get() : nullptr; }

}  // namespace

NumberVariable CoreMgrUiSide::ReadNumber(const tstring& name) {
    if (name == kBacklogPosition) return {true, BacklogScrollPosition()};
    const VNVar* var = CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().FindVariable(name, false) : nullptr;
    if (!var || !var->value || var->value->type == Calc::TokenType::UNDEFINED) return {};
    if (!var->value->IsNumber()) return {true, std::nullopt};
    return {true, var->value->GetNumber()};
}

bool CoreMgrUiSide::WriteNumber(const tstring& name, double value) {
    if (!ReadNumber(name).number || !CVarParserMgr::Exists()) return false;
    VNVar* var = CVarParserMgr::GetInstance().FindVariable(name, true);
    if (!var || !var->value) return false;
    // An integer variable takes the fraction a drag gives.
    var->value = std::make_shared<Calc::Token>(value);
    return true;
}

float CoreMgrUiSide::BacklogScrollPosition() {
    if (!StoryExists()) return 0.f;
    NBacklog* backlog = CurrentBacklog();
    // Without a backlog a scroll bar stands at the end, as over a closed one.
    return backlog ? backlog->GetScrollPosition() : 1.f;
}

void CoreMgrUiSide::SetBacklogScrollPosition(float position) {
    if (NBacklog* backlog = CurrentBacklog()) backlog->SetScrollPosition(position);
}

void CoreMgrUiSide::PlaySound(const tstring& source, const tstring& objectName, const tstring& file) {
    NCommands::PlaySound(source, objectName, file);
}

std::optional<tstring> CoreMgrUiSide::ButtonWaitPrefix(int parserId) { return NCommands::ButtonWaitPrefix(parserId); }

void CoreMgrUiSide::ReleaseButtonWait(int parserId) { NCommands::ReleaseButtonWait(parserId); }

std::optional<BacklogVoiceLine> CoreMgrUiSide::VisibleVoiceLine(int visibleIndex) {
    NBacklog* backlog = CurrentBacklog();
    if (!backlog) return std::nullopt;
    BacklogVoiceInfo voice = backlog->GetVisibleVoiceInfo(visibleIndex);
    if (voice.index < 0 || voice.file.empty()) return std::nullopt;
    return BacklogVoiceLine{{std::move(voice.file), std::move(voice.volume_var), std::move(voice.on_var)}, voice.index};
}

// The button stands left of its row's last pixel line, moved by the offset the script set,
// and fades with the box.
void CoreMgrUiSide::FollowBacklogLine(NObj& button, const BacklogVoiceLine& line) {
    NBacklog* backlog = CurrentBacklog();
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

// A voice button replays its line through the backlog's own replay, the three texts kept as
// they are.
void CoreMgrUiSide::ReplayBacklogVoice(const BacklogVoiceLine& line) {
    const auto arg = [&line](std::size_t i) { return i < line.voice_args.size() ? line.voice_args[i] : tstring(); };
    std::ignore = NCommands::ReplayBacklogVoice(BacklogVoiceInfo{line.line_index, arg(0), arg(1), arg(2)});
}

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
                                    const tstring& value, std::function<bool()> mayStart) {
    NCommands::StartLoopScript(customId, path, bookmark, value, std::move(mayStart));
}

// The voice button of a view row: in the box's screen space and camera relationship, just
// in front of it, bound to the voice shown on its row.
std::shared_ptr<NObj> CoreMgrUiSide::CreateVoiceButton(const tstring& name, const UIBasicRes& resources, int row,
                                                       NTextbox& textbox) {
    std::shared_ptr<NButton> button = NButton::Create(name, resources);
    if (!button) return nullptr;
    sTextbox& box = textbox.GetState();
    sButton& state = button->GetState();
    LocationData& location = state.GetComponent<CLocation>().EditData();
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
