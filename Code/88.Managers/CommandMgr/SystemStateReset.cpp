#include "88.Managers/CommandMgr/SystemStateReset.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"

namespace tdl {

bool ResetToDefaultSystemState() {
    // The camera reset and the key-trigger reset of the current screen space come first;
    // the collider manager's collision reset between the two lists, once it exists.
    CCommandMgr::RunWithAnEmptyLine(&CommandTable::cameraReset);
    CCommandMgr::RunWithAnEmptyLine(&CommandTable::keyTriggerReset);
    CoreHelper::SysVars().SetSystemResetDefaultsAtCurLine();
    return true;
}

}  // namespace tdl
