/*
 * Copies a snapshot by allocating new settings and entities records from the source's, so the copy
 * shares neither pointer with it.
 */
#include "00.Core/VNState/VNState.h"

#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"

namespace tdl {

VNState::VNState() : pSysVars(std::make_shared<SysVars>()), pEntities(std::make_shared<Entities>()) {}

// Both pointers are still null here, which is fine because the assignment only replaces them.
VNState::VNState(const VNState& other) { *this = other; }

VNState& VNState::operator=(const VNState& other) {
    if (this == &other) return *this;
    pSysVars = std::make_shared<SysVars>(*other.pSysVars);
    pEntities = std::make_shared<Entities>(*other.pEntities);
    return *this;
}

VNState::~VNState() = default;

void VNState::trimToCurLine() { pSysVars->trimAllToCurLine(); }

}  // namespace tdl
