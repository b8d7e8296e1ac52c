/*
 * Gives the scene root its one component and makes the object permanent.
 */
#include "80.Obj/Root/NRoot.h"

#include "81.Components/NonDestroyable/CNonDestroyable.h"

namespace tdl {

sRoot::sRoot() { EmplaceComponent<CNonDestroyable>(); }

NRoot::NRoot() : StateObj<sRoot>(NType::root, L"vn_root") { MakePermanent(); }

}  // namespace tdl
