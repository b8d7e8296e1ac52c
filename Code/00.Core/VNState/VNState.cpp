#include "00.Core/VNState/VNState.h"

#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"

namespace tdl {

VNState::VNState() : pSysVars(std::make_shared<SysVars>()), pEntities(std::make_shared<Entities>()) {}

VNState::~VNState() = default;

}  // namespace tdl
