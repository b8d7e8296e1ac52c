#include <cstddef>
#include <string_view>

#include "00.Core/CoreState.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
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

CVarParserMgr::TokenPtr CVarParserMgr::getFunctionEval(const tstring& name, Args&& args) {
    if (std::wstring_view(name) == L"tdDevTestFunction") return tdDevTestFunction(args);
    // Resolved in the caller's list, whose storage then serves the next call.
    for (TokenPtr& arg : args) {
        if (!TDL_CHECK_AS(arg != nullptr, "val")) return nullptr;
        if (arg->type == Calc::TokenType::IDENTIFIER) arg = _varparser->EvalIdentifier(arg->literal, true);
    }
    const auto found = _functions.find(name);
    if (found != _functions.end()) return found->second(args, *_varparser);
    LogOrPrint(fmt::format(L"function does not exist: '{}'", name), LOG_ERROR);
    return Calc::Token::MakeUndefined();
}

namespace {

// Tables up to this size are walked instead of hashed: a game's handful of variables is
// the usual case, and every variable read passes here.
constexpr std::size_t kWalkedTableSize = 16;

VNVar* FindByName(SysVars::UserVars& vars, const tstring& name) {
    if (vars.size() > kWalkedTableSize) {
        const auto found = vars.find(name);
        return found == vars.end() ? nullptr : &found->second;
    }
    // Length and first character first (both texts end in a null, so an empty one has a
    // first character too): most entries are passed over without a call to compare them.
    for (auto& [key, var] : vars) {
        if (key.size() == name.size() && key[0] == name[0] && key == name) return &var;
    }
    return nullptr;
}

// The settings of the current snapshot, or null without them: what SysVars_Exists() and
// SysVars() answer together, in one look at the core where they take two and a check.
tdl::SysVars* CurrentSysVars() {
    const CoreState* core = CoreState::Current();
    if (!core || core->vnstates.empty() || !core->vnstates.back()) return nullptr;
    return core->vnstates.back()->pSysVars.get();
}

VNVar* UserVariable(const tstring& name, bool write) {
    tdl::SysVars* sysVars = CurrentSysVars();
    if (!sysVars) return nullptr;
    auto& table = sysVars->userVars;
    return FindByName(write ? table.pushCurVal() : table.getCurVal(true), name);
}

}  // namespace

CVarParserMgr::TokenPtr CVarParserMgr::VariableValue(VNVar* var, bool write) {
    if (!var) return nullptr;
    // Every variable read passes here: the check's report is only set up when it fails.
    if (!var->value) {
        TDL_CHECK_AS_IN(false, "var.value", "getVariableValue");
        return Calc::Token::MakeUndefined();
    }
    if (write && _sources.currentLocation) var->created_at = _sources.currentLocation();
    return var->value;
}

VNVar* CVarParserMgr::FindVariable(const tstring& name, bool write) {
    VNVar* local = _sources.scriptLocals ? _sources.scriptLocals(name, write) : nullptr;
    return local ? local : UserVariable(name, write);
}

CVarParserMgr::TokenPtr CVarParserMgr::getVariableValue(const tstring& name, bool write) {
    if (!CoreState::Current()) {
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
    // Compared as views, which look at the lengths first: every variable read passes here.
    if (std::wstring_view(name) == L"vn_backlog_pos") {
        const std::optional<double> position =
            _sources.backlogScrollPosition ? _sources.backlogScrollPosition() : std::nullopt;
        return std::make_shared<Calc::Token>(Calc::TokenType::FLOAT, position.value_or(0.0));
    }
    if (TokenPtr value = VariableValue(FindVariable(name, write), write)) return value;
    LogOrPrint(fmt::format(L"[getVariableValue] value:'{}' DOES NOT EXIST", name), LOG_WARNING);
    return Calc::Token::MakeUndefined();
}

}  // namespace tdl
