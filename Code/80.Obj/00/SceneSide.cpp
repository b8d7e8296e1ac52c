/*
 * Routes access and installation through InstalledSide's slot; Install gives up ownership and
 * returns what Swap hands back.
 */
#include "80.Obj/00/SceneSide.h"

#include "80.Obj/00/InstalledSide.h"

namespace tdl {

SceneSide& SceneSide::Installed() { return InstalledSide<SceneSide>::Get("SceneSide installed"); }

std::unique_ptr<SceneSide> SceneSide::Install(std::unique_ptr<SceneSide> side) {
    return InstalledSide<SceneSide>::Swap(std::move(side));
}

}  // namespace tdl
