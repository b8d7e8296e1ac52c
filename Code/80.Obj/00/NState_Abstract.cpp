/*
 * Starts each default-built state record with a node and a location, ready for lookup.
 */
#include "80.Obj/00/NState_Abstract.h"

#include "81.Components/Location/CLocation.h"
#include "81.Components/Node/CNode.h"

namespace tdl {

NState_Abstract::NState_Abstract() {
    EmplaceComponent<CNode>();
    EmplaceComponent<CLocation>();
}

NState_Abstract::~NState_Abstract() = default;

}  // namespace tdl
