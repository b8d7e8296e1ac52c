/*
 * Compares the text of an expression with the text last handled and sends off a command line built
 * from the new one. Create does the first run and remembers its text; Update_Fixed repeats the
 * comparison from then on. Both go through ValueText and FormatCommand, and both store the text
 * after the line has been handed over.
 */
#include "80.Obj/System/VarChecker/NVarChecker.h"

#include <new>

#include "00.Core/CoreHelper.h"
#include "81.Components/Location/CLocation.h"
#include "89.Misc/HelperFormat.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/MemoryRanOut.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

NVarChecker::NVarChecker(const tstring& name) : StateObj<sVarChecker>(NType::var_checker, name) {}

std::shared_ptr<NVarChecker> NVarChecker::Create(const tstring& name, const tstring& expression, const tstring& command,
                                                 std::uint64_t macrosSeen) {
    if (name.empty() || expression.empty() || command.empty()) {
        LogOrPrint(L"NVarChecker: invalid input", LOG_ERROR);
        return nullptr;
    }
    auto checker = std::make_shared<NVarChecker>(NHelper::removeQuotes(name));
    checker->_check_var_equation = NHelper::removeQuotes(expression);
    checker->_command_on_var_update = NHelper::removeQuotes(command);
    checker->_command_on_var_update_macros_seen = macrosSeen;
    // Evaluated once for both the line and the remembered text, so the first fixed step does not
    // run the command again for an unchanged value.
    tstring value = checker->ValueText();
    ScriptSide& script = ScriptSide::Installed();
    const int parser_id = checker->GetObjComponent<CLocation>().GetData().parser_unique_id;
    const tstring line = FormatCommand(checker->_command_on_var_update, value);
    if (CoreHelper::CoreVars().gameplaymode) {
        script.DispatchLine(parser_id, name, line, macrosSeen, checker->QueuedLineCheck());
    } else {
        script.RunLineNow(parser_id, name, line, macrosSeen);
    }
    checker->_check_var_previous_value = std::move(value);
    return checker;
}

tstring NVarChecker::FormatCommand(const tstring& command, const tstring& value) {
    const NHelper::FormatArg arg = value;
    return NHelper::formatCommand(command, std::span(&arg, 1));
}

tstring NVarChecker::ValueText() {
    return ScriptSide::Installed().EvalToStringFor(getName(), _check_var_equation, _report);
}

void NVarChecker::Update_Fixed() {
    // Tested before the base call, so the base's fixed step is left out too outside play mode.
    if (!CoreHelper::CoreVars().gameplaymode) return;
    StateObj<sVarChecker>::Update_Fixed();
    const CLocation& location = GetObjComponent<CLocation>();
    // The remembered text stays as it is while another screen space is on top. On return, a value
    // that went from 1 to 3 by way of 2 gives one line, for 3; one that went to 2 and back to 1
    // gives none.
    if (!location.IsInCurrentScreenSpace()) return;
    tstring value = ValueText();
    if (value == _check_var_previous_value) return;
    try {
        ScriptSide::Installed().DispatchLine(location.GetData().parser_unique_id, getName(),
                                             FormatCommand(_command_on_var_update, value),
                                             _command_on_var_update_macros_seen, QueuedLineCheck());
    } catch (const std::bad_alloc&) {
        // A value too long for memory to make its line of: the line is refused as a command
        // memory runs out for, and the value stays new, so the next step tries again.
        SayCommandMemoryRanOut(_command_on_var_update, getName());
        return;
    }
    // Stored after the dispatch; stored before it, a line that failed for want of memory would
    // count as run and the change would be lost.
    _check_var_previous_value = std::move(value);
}

}  // namespace tdl
