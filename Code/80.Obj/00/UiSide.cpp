/*
 * Reaches the installed implementation through InstalledSide's slot, where Install moves a new one
 * in.
 */
#include "80.Obj/00/UiSide.h"

#include "80.Obj/00/InstalledSide.h"

namespace tdl {

UiSide& UiSide::Installed() { return InstalledSide<UiSide>::Get("UiSide installed"); }

std::unique_ptr<UiSide> UiSide::Install(std::unique_ptr<UiSide> side) {
    return InstalledSide<UiSide>::Swap(std::move(side));
}

}  // namespace tdl
