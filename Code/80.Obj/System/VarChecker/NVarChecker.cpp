#include "80.Obj/System/VarChecker/NVarChecker.h"

#include "00.Core/CoreHelper.h"
#include "80.Obj/00/ObjectScriptHooks.h"
#include "81.Components/Location/CLocation.h"
#include "89.Misc/HelperFormat.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

tstring ValueText(const tstring& expression) {
    const auto& eval = ObjectScriptHooks::Installed().evalToString;
    return eval ? eval(expression) : tstring();
}

}  // namespace

NVarChecker::NVarChecker(const tstring& name) : StateObj<sVarChecker>(NType::var_checker, name) {}

std::shared_ptr<NVarChecker> NVarChecker::Create(const tstring& name, const tstring& expression,
                                                 const tstring& command) {
    if (name.empty() || expression.empty() || command.empty()) {
        LogOrPrint(L"NVarChecker: invalid input", LOG_ERROR);
        return nullptr;
    }
    auto checker = std::make_shared<NVarChecker>(NHelper::removeQuotes(name));
    checker->_check_var_equation = NHelper::removeQuotes(expression);
    checker->_command_on_var_update = NHelper::removeQuotes(command);
    tstring value = ValueText(checker->_check_var_equation);
    const ObjectScriptHooks& hooks = ObjectScriptHooks::Installed();
    const auto& run = CoreHelper::CoreVars().gameplaymode ? hooks.dispatchLine : hooks.runLineNow;
    const int parser_id = checker->GetObjComponent<CLocation>().GetData().parser_unique_id;
    if (run) run(parser_id, name, FormatCommand(checker->_command_on_var_update, value));
    checker->_check_var_previous_value = std::move(value);
    return checker;
}

tstring NVarChecker::FormatCommand(const tstring& command, const tstring& value) {
    const NHelper::FormatArg arg = value;
    return NHelper::formatCommand(command, std::span(&arg, 1));
}

void NVarChecker::Update_Fixed() {
    if (!CoreHelper::CoreVars().gameplaymode) return;
    StateObj<sVarChecker>::Update_Fixed();
    const CLocation& location = GetObjComponent<CLocation>();
    if (!location.IsInCurrentScreenSpace()) return;
    tstring value = ValueText(_check_var_equation);
    if (value == _check_var_previous_value) return;
    if (const auto& dispatch = ObjectScriptHooks::Installed().dispatchLine) {
        dispatch(location.GetData().parser_unique_id, getName(), FormatCommand(_command_on_var_update, value));
    }
    _check_var_previous_value = std::move(value);
}

}  // namespace tdl
