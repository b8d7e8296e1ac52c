/*
 * Queues a control's sound on the core; without a current core nothing is played.
 */
#include "80.Obj/UI/UISound.h"

#include "00.Core/CoreState.h"
#include "00.Core/EventFunction.h"
#include "80.Obj/00/UiSide.h"

namespace tdl {

void StartUISound(const tstring& owner, const tstring& objectName, const tstring& file) {
    CoreState* core = CoreState::Current();
    if (file.empty() || !core) return;
    // The names are captured by copy because the function may run after this call returns.
    EventFunction ef = EventFunction::ForObject(
        owner, [owner, objectName, file] { UiSide::Installed().PlaySound(owner, objectName, file); });
    core->PushEventFunction_Immediate(ef, 0);
}

}  // namespace tdl
