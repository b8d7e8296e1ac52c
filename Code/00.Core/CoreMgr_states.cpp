#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/VNState.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/Root/NRoot.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "81.Components/Node/CNode.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

// The story-state stack: copies pushed on top and the revert to the oldest.

namespace tdl {

namespace {

// Parents before their children, in each node's order.
void PushStateDFS(NObj& object) {
    object.GetAbstractState(NStateGetMethod::PUSH);
    NState_Abstract& state = object.GetAbstractState();
    if (!state.HasComponent<CNode>()) return;
    for (const std::shared_ptr<NObj>& child : state.GetComponent<CNode>().GetChildren()) {
        if (child) PushStateDFS(*child);
    }
}

// The camera lives outside the tree and gets its entry after it. The backlog, outside it
// too, keeps no state per line, so it has no entry to get.
void PushObjectStates(Entities& entities) {
    if (entities.pRoot) PushStateDFS(*entities.pRoot);
    if (entities.pCamera) entities.pCamera->GetAbstractState(NStateGetMethod::PUSH);
}

}  // namespace

std::shared_ptr<NRoot> CoreMgr::MakeSceneRoot() const { return std::make_shared<NRoot>(); }

namespace CoreHelper {

void PushVNStateCopy() {
    TDL_CHECK(CoreMgr::Exists());
    if (!CoreMgr::Exists()) return;
    auto& vnstates = CoreState::Current()->vnstates;
    TDL_CHECK(vnstates.empty() == false);
    if (vnstates.empty()) return;
    LogOrPrint(L"CoreMgr::PUSH NOVEL STATE COPY", LOG_INFO);
    vnstates.push_back(std::make_shared<VNState>(*vnstates.back()));
    PushObjectStates(*vnstates.back()->pEntities);
    if (CInputMgr::Exists()) CInputMgr::GetInstance().SetAllKeysFree();
}

void RevertVNState() {
    TDL_CHECK(CoreMgr::Exists());
    if (!CoreMgr::Exists()) return;
    CoreState& core = *CoreState::Current();
    TDL_CHECK(core.vnstates.empty() == false);
    if (core.vnstates.empty()) return;
    LogOrPrint(L"CoreMgr::REVERT NOVEL STATE", LOG_INFO);
    core.vnstates.erase(core.vnstates.begin() + 1, core.vnstates.end());
    if (const auto& backlog = CoreHelper::Entities().pBacklog) backlog->ClearLines();
    if (CInputMgr::Exists()) CInputMgr::GetInstance().SetAllKeysFree();
    core.ClearEventFunctionsExcept({});
    if (CVNLayerMgr::Exists()) CVNLayerMgr::GetInstance().runFlag = true;
    if (CRenderMgr::Exists()) CRenderMgr::GetInstance().ClearPostShaders();
}

}  // namespace CoreHelper

}  // namespace tdl
