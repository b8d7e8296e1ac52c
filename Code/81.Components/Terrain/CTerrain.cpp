#include "81.Components/Terrain/CTerrain.h"

#include "81.Components/ComponentHooks.h"
#include "81.Components/Container.h"

namespace tdl {

void CTerrain::Update_Last() {
    const auto& place = ComponentHooks::Installed().placeOnWalkArea;
    if (!place || !HasContainer()) return;
    if (NObj* owner = GetContainer()->GetOwnerObj()) place(*owner);
}

}  // namespace tdl
