/*
 * Gives a new story state its scene root from the core.
 */
#include "00.Core/VNState/Entities.h"

#include "00.Core/CoreState.h"

namespace tdl {

Entities::Entities() {
    if (const CoreState* core = CoreState::Current()) pRoot = core->MakeSceneRoot();
}

}  // namespace tdl
