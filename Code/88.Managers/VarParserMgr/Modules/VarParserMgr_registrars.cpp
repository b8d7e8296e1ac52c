#include "88.Managers/VarParserMgr/VarParserMgr.h"

// The built-in function modules. Each registrar adds its module's `td...` functions with
// RegisterFunction; the modules themselves are not part of the engine yet.
namespace tdl {

void CVarParserMgr::RegisterContainerFunctions() {}
void CVarParserMgr::RegisterSaveDataFunctions() {}
void CVarParserMgr::RegisterKeyFunctions() {}
void CVarParserMgr::RegisterMathFunctions() {}
void CVarParserMgr::RegisterObjectFunctions() {}
void CVarParserMgr::RegisterStringFunctions() {}
void CVarParserMgr::RegisterSystemFunctions() {}

}  // namespace tdl
