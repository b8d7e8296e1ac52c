#include "88.Managers/CommandMgr/SystemStateReset.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"

namespace tdl {

bool ResetToDefaultSystemState() {
    // The camera reset and the key-trigger reset of the current screen space come first,
    // then the collision checks and the group names.
    CCommandMgr::RunWithAnEmptyLine(&CommandTable::cameraReset);
    CCommandMgr::RunWithAnEmptyLine(&CommandTable::keyTriggerReset);
    if (CColliderMgr::Exists()) {
        CColliderMgr::GetInstance().ClearCollisionChecks();
        CColliderMgr::GetInstance().ClearCollisionGroups();
    }
    CoreHelper::SysVars().SetSystemResetDefaultsAtCurLine();
    return true;
}

}  // namespace tdl
