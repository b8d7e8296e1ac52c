/*
 * Builds the four objects in one heap block and installs each of them for as long as that block
 * lives.
 */
#include "00.Core/CoreMgrSides.h"

#include "00.Core/CoreMgrSceneSide.h"
#include "00.Core/CoreMgrScriptServices.h"
#include "00.Core/CoreMgrScriptSide.h"
#include "00.Core/CoreMgrUiSide.h"

namespace tdl {

struct CoreMgrSides::Owned {
    CoreMgrScriptSide script;
    CoreMgrSceneSide scene;
    CoreMgrUiSide ui;
    CoreMgrScriptServices services;
    // Declared after the sides, so each scope is destroyed before the side it refers to.
    ScriptSide::Scope scriptScope{script};
    SceneSide::Scope sceneScope{scene};
    UiSide::Scope uiScope{ui};
    ScriptServices::Scope servicesScope{services};
};

CoreMgrSides::CoreMgrSides() : _owned(std::make_unique<Owned>()) {}

CoreMgrSides::~CoreMgrSides() = default;

}  // namespace tdl
