/*
 * Places the owner on the walk area late in the frame; a detached terrain does nothing.
 */
#include "81.Components/Terrain/CTerrain.h"

#include "80.Obj/00/SceneSide.h"
#include "81.Components/Container.h"

namespace tdl {

void CTerrain::Update_Last() {
    if (!HasContainer()) return;
    if (NObj* owner = GetContainer()->GetOwnerObj()) SceneSide::Installed().PlaceOnWalkArea(*owner);
}

}  // namespace tdl
