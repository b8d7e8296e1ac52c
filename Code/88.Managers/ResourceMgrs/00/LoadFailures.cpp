/*
 * Failures and pending waits are emptied together, so neither outlives the other.
 */
#include "88.Managers/ResourceMgrs/00/LoadFailures.h"

namespace tdl {

void LoadFailures::Clear() {
    _failed.clear();
    _awaited.clear();
}

}  // namespace tdl
