#include <fmt/xchar.h>

#include "00.Core/CoreMgr.h"
#include "88.Managers/VarParserMgr/CheckText.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/Helper.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// A development aid scripts may call: a copy of its first argument, or 3.
CVarParserMgr::TokenPtr tdDevTestFunction(const CVarParserMgr::Args& args) {
    if (args.empty() || !args.front()) return Calc::Token::Str2Token(L"3");
    const Calc::Token& first = *args.front();
    // A list or hash map is copied whole, so the answer is always a complete value.
    if (Calc::IsContainer(first.type)) return first.Clone();
    return std::make_shared<Calc::Token>(first);
}

}  // namespace

void CVarParserMgr::RegisterFunction(const tstring& name, BuiltinFunction function) {
    _functions.emplace(name, std::move(function));
}

CVarParserMgr::TokenPtr CVarParserMgr::getFunctionEval(const tstring& name, Args&& argsIn) {
    if (name == L"tdDevTestFunction") return tdDevTestFunction(argsIn);
    Args args = std::move(argsIn);
    for (TokenPtr& arg : args) {
        if (!TDL_CHECK_AS(arg != nullptr, "val")) return nullptr;
        if (arg->type == Calc::TokenType::IDENTIFIER) arg = _varparser->EvalIdentifier(arg->literal, true);
    }
    const auto found = _functions.find(name);
    if (found != _functions.end()) return found->second(args, *_varparser);
    LogOrPrint(fmt::format(L"function does not exist: '{}'", name), LOG_ERROR);
    return Calc::Token::MakeUndefined();
}

CVarParserMgr::TokenPtr CVarParserMgr::VariableFromTable(const VariableSources::Table& table, const tstring& name,
                                                         bool write, bool& found) {
    VNVar* var = table ? table(name, write) : nullptr;
    found = var != nullptr;
    if (!var) return nullptr;
    if (!TDL_CHECK_AS(var->value != nullptr, "var.value")) return Calc::Token::MakeUndefined();
    if (write && _sources.currentLocation) var->created_at = _sources.currentLocation();
    return var->value;
}

CVarParserMgr::TokenPtr CVarParserMgr::getVariableValue(const tstring& name, bool write) {
    if (!CoreMgr::Exists()) {
        LogOrPrint(tstring(L"coremgr doesn't exist!"), LOG_ERROR);
        return Calc::Token::MakeUndefined();
    }
    if (name.empty()) {
        LogOrPrint(tstring(L"[getVariableValue] var name is empty"), LOG_WARNING);
        return Calc::Token::MakeUndefined();
    }
    if (name.front() == L'"') return Calc::Token::MakeString(NHelper::removeQuotes(name));
    if (NHelper::checkStringIsNumber(name))
        return std::make_shared<Calc::Token>(Calc::Token::SingleFromNumberText(name));
    if (name == L"vn_backlog_pos") {
        const std::optional<double> position =
            _sources.backlogScrollPosition ? _sources.backlogScrollPosition() : std::nullopt;
        return std::make_shared<Calc::Token>(Calc::TokenType::FLOAT, position.value_or(0.0));
    }
    bool found = false;
    if (TokenPtr value = VariableFromTable(_sources.scriptLocals, name, write, found); found) return value;
    if (TokenPtr value = VariableFromTable(_sources.userVars, name, write, found); found) return value;
    LogOrPrint(fmt::format(L"[getVariableValue] value:'{}' DOES NOT EXIST", name), LOG_WARNING);
    return Calc::Token::MakeUndefined();
}

}  // namespace tdl
