/*
 * Hands the stored end-of-movement line to the script side under the owner's name.
 */
#include "81.Components/TileConfiguration/CTileConfiguration.h"

#include "80.Obj/00/NObj.h"
#include "81.Components/Container.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

void CTileConfiguration::ExecuteCommandAfterMovement() {
    // Having no command is a normal case and returns before the owner check, so a detached
    // component without a command fails no check.
    if (command_after_movement.empty()) return;
    NObj* owner = GetContainer() ? GetContainer()->GetOwnerObj() : nullptr;
    if (!TDL_CHECK_AS(owner != nullptr, "GetContainer() && GetContainer()->GetOwnerObj()")) return;
    // The line may replace this component's command: it runs from a copy.
    const tstring line = command_after_movement;
    ScriptSide::Installed().DispatchLineOnBaseParser(owner->getName(), line, command_after_movement_macros_seen,
                                                     owner->QueuedLineCheck());
}

}  // namespace tdl
