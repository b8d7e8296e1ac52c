#include "00.Core/VNState/Entities.h"

#include "80.Obj/Root/NRoot.h"

namespace tdl {

Entities::Entities() : pRoot(std::make_shared<NRoot>()) {}

}  // namespace tdl
