#include "88.Managers/VarParserMgr/VarParserMgr.h"

// The built-in modules whose subsystems have not come yet; every other registrar lives in
// the module's own unit beside this one.
namespace tdl {

void CVarParserMgr::RegisterObjectFunctions() {}

}  // namespace tdl
