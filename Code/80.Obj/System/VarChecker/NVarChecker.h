#pragma once

#include <cstdint>
#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "90.Utility/ScriptSide/WatchReport.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The checker's state: the node and the location every object has, and tweens.
class sVarChecker : public NState_Abstract {
public:
    sVarChecker() { EmplaceComponent<CTweenCtrl>(); }
};

// An invisible object that watches the text of an expression's value and runs a command
// line, with the new text put into it, whenever that text changes. It runs the line once
// when it is made and then checks once per fixed step, only in play mode and only while
// the screen space it was made in is the top one. Lines run for the parser recorded in
// its location. An expression that fails gives the text "invalid".
class NVarChecker : public StateObj<sVarChecker> {
public:
    explicit NVarChecker(const tstring& name);

    // A checker on `expression` running `command` (a format string taking the value's
    // text), kept when the latest line macro was `macrosSeen` (LineMacroOrder); null (logged)
    // when any of the three is empty. Runs the command once now.
    static std::shared_ptr<NVarChecker> Create(const tstring& name, const tstring& expression, const tstring& command,
                                               std::uint64_t macrosSeen);
    // `command` with every "{}" replaced by `value`; the command unchanged (logged) when it
    // is no valid format string.
    static tstring FormatCommand(const tstring& command, const tstring& value);

    void Update() override { UpdateState(); }
    // The change check.
    void Update_Fixed() override;
    void Render() override {}
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    // A checker from its saved "obj" element; it runs its command once, like a new one.
    static std::shared_ptr<NVarChecker> CreateFromData(const pugi::xml_node& obj_node);

private:
    // The expression's value as text. Its faults are reported once, as the checker's, and
    // not again until they are gone: the check runs every fixed step.
    tstring ValueText();

    WatchReport _report;
    tstring _check_var_equation;
    tstring _check_var_previous_value;
    tstring _command_on_var_update;
    std::uint64_t _command_on_var_update_macros_seen = 0;
};

}  // namespace tdl
