#pragma once

#include "81.Components/Container.h"

namespace tdl {

// The base of every object state record: a component container that starts with the node
// and the location every object has. A copy clones the source's components, these two
// included, and adds no new defaults.
class NState_Abstract : public CComponentContainer {
public:
    NState_Abstract();
    NState_Abstract(const NState_Abstract&) = default;
    NState_Abstract& operator=(const NState_Abstract&) = default;
    NState_Abstract(NState_Abstract&&) noexcept = default;
    NState_Abstract& operator=(NState_Abstract&&) noexcept = default;
    ~NState_Abstract() override;
};

}  // namespace tdl
