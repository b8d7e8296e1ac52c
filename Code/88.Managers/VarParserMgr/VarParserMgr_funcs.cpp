#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/LookupGeneration.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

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

// Code the manager does not know (a built-in function, the sink of a log line, a failed
// check's report) runs while no lookups are kept: it may change any table, and read
// variables meanwhile. The reads after it look everything up again.
class Unkept : public CVarParserMgr::KeptLookups {
public:
    explicit Unkept(CVarParserMgr& mgr) : KeptLookups(mgr, false) {}
};

void Log(CVarParserMgr& mgr, const tstring& text, int kind) {
    const Unkept unkept(mgr);
    LogOrPrint(text, kind);
}

}  // namespace

void CVarParserMgr::RegisterFunction(const tstring& name, BuiltinFunction function) {
    _functions.emplace(name, std::move(function));
}

const CVarParserMgr::BuiltinFunction* CVarParserMgr::FindFunction(const tstring& name) {
    if (_lastCalled && _lastCalled->first == name) return &_lastCalled->second;
    const auto found = _functions.find(name);
    if (found == _functions.end()) return nullptr;
    _lastCalled = &*found;
    return &found->second;
}

bool CVarParserMgr::TakesNamesUnread(const tstring& name) { return std::wstring_view(name) == L"tdDevTestFunction"; }

std::vector<tstring> CVarParserMgr::FunctionNames() const {
    // The development aid is answered before the table is asked, so it has no entry there.
    std::vector<tstring> names{L"tdDevTestFunction"};
    for (const auto& entry : _functions) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

CVarParserMgr::TokenPtr CVarParserMgr::getFunctionEval(const tstring& name, Args&& args) {
    if (TakesNamesUnread(name)) return tdDevTestFunction(args);
    // Resolved in the caller's list, whose storage then serves the next call.
    for (TokenPtr& arg : args) {
        if (!arg) {
            const Unkept unkept(*this);
            TDL_CHECK_AS(false, "val");
            return nullptr;
        }
        if (arg->type == Calc::TokenType::IDENTIFIER) arg = _varparser->EvalIdentifier(arg->literal, true);
    }
    return CallFunction(name, args);
}

CVarParserMgr::TokenPtr CVarParserMgr::CallFunction(const tstring& name, const Args& args) {
    if (const BuiltinFunction* function = FindFunction(name)) {
        const Unkept unkept(*this);
        return (*function)(args, *_varparser);
    }
    Log(*this, fmt::format(L"function does not exist: '{}'", name), LOG_ERROR);
    return Calc::Token::MakeUndefined();
}

namespace {

// The name that reads the backlog's scroll position.
constexpr std::wstring_view kBacklogPosition = L"vn_backlog_pos";

// Tables up to this size are walked instead of hashed: a game's handful of variables is
// the usual case, and every variable read passes here.
constexpr std::size_t kWalkedTableSize = 16;

// Whether two texts of one length agree after their first character, compared here: the
// names are short, and the library's comparison is a call.
bool SameTail(const tstring& a, const tstring& b) {
    for (std::size_t i = 1; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

VNVar* FindByName(SysVars::UserVars& vars, const tstring& name) {
    if (vars.size() > kWalkedTableSize) {
        const auto found = vars.find(name);
        return found == vars.end() ? nullptr : &found->second;
    }
    // Length and first character first (both texts end in a null, so an empty one has a
    // first character too): most entries are passed over without a call to compare them.
    for (auto& [key, var] : vars) {
        if (key.size() == name.size() && key[0] == name[0] && SameTail(key, name)) return &var;
    }
    return nullptr;
}

}  // namespace

CoreState* CVarParserMgr::CurrentCore() {
    if (!_lookups.keep) return CoreState::Current();
    if (!_lookups.core) _lookups.core = CoreState::Current();
    return *_lookups.core;
}

CVarParserMgr::UserTable* CVarParserMgr::LookUpUserTable(bool write) {
    tdl::SysVars* sysVars = CoreHelper::SysVarsIfAny(CurrentCore());
    UserTable* table = nullptr;
    if (sysVars) table = write ? &sysVars->userVars.pushCurVal() : &sysVars->userVars.getCurVal(true);
    if (!_lookups.keep) return table;
    (write ? _lookups.written : _lookups.read) = table;
    // Taken for writing, the line may have got an entry of its own, which a read may then
    // find instead of the one kept (the table as it stands after a trim is looked up again).
    if (write) _lookups.read = nullptr;
    return table;
}

const CVarParserMgr::TokenPtr* CVarParserMgr::LookUpKept(const VariableSlot& slot, bool write) {
    return KeptIn(LookUpUserTable(write), slot);
}

CVarParserMgr::UserTable* CVarParserMgr::CurrentUserTable(bool write) {
    UserTable* table = _lookups.keep ? (write ? _lookups.written : _lookups.read) : nullptr;
    return table ? table : LookUpUserTable(write);
}

VNVar* CVarParserMgr::UserVariable(const tstring& name, bool write) {
    UserTable* table = CurrentUserTable(write);
    return table ? FindByName(*table, name) : nullptr;
}

VNVar* CVarParserMgr::FindVariable(const tstring& name, bool write) {
    VNVar* local = _sources.scriptLocals ? _sources.scriptLocals(name, write) : nullptr;
    return local ? local : UserVariable(name, write);
}

bool CVarParserMgr::IsVariableName(const tstring& name) {
    return !name.empty() && name.front() != L'"' && !NHelper::checkStringIsNumber(name) &&
           std::wstring_view(name) != kBacklogPosition;
}

CVarParserMgr::TokenPtr CVarParserMgr::NamedValue(const tstring& name, bool write) {
    TokenPtr fallback;
    return Owned(ValueOf(name, FindVariable(name, write), write, fallback), fallback);
}

const CVarParserMgr::TokenPtr& CVarParserMgr::ValueOf(const tstring& name, VNVar* var, bool write, TokenPtr& fallback) {
    if (var && var->value) {
        if (write && _sources.currentLocation) var->created_at = _sources.currentLocation();
        return var->value;
    }
    return fallback = MissingValue(name, var);
}

tstring CVarParserMgr::LinePlace() const { return _warningPlace ? *_warningPlace : ScriptSide::InstalledLinePlace(); }

CVarParserMgr::TokenPtr CVarParserMgr::MissingValue(const tstring& name, const VNVar* var) {
    if (var) {
        const Unkept unkept(*this);
        TDL_CHECK_AS_IN(false, "var.value", "getVariableValue");
        return Calc::Token::MakeUndefined();
    }
    if (!_watched || !_watched->Said(name)) {
        Log(*this, fmt::format(L"[getVariableValue] value:'{}' DOES NOT EXIST{}", name, LinePlace()), LOG_WARNING);
    }
    return Calc::Token::MakeUndefined();
}

CVarParserMgr::TokenPtr CVarParserMgr::ReadVariable(const tstring& name) {
    if (CoreExists()) return NamedValue(name, false);
    Log(*this, tstring(L"coremgr doesn't exist!"), LOG_ERROR);
    return Calc::Token::MakeUndefined();
}

const CVarParserMgr::TokenPtr& CVarParserMgr::ReadThroughSlotFully(const tstring& name, VariableSlot& slot,
                                                                   TokenPtr& fallback, bool write) {
    if (!CoreExists()) return fallback = ReadVariable(name);
    // The script locals come first and are asked each time: the slot only ever stands for
    // a user variable, which is what the name reads while no local has it.
    VNVar* var = _sources.scriptLocals ? _sources.scriptLocals(name, write) : nullptr;
    if (!var) {
        UserTable* table = CurrentUserTable(write);
        // The generation is read after the table is looked up: the look-up may trim.
        const std::uint64_t generation = LookupGeneration::Current();
        if (slot.var && slot.table == table && slot.generation == generation) {
            var = slot.var;
        } else {
            var = table ? FindByName(*table, name) : nullptr;
            if (var) slot = VariableSlot{generation, table, var};
        }
    }
    return ValueOf(name, var, write, fallback);
}

CVarParserMgr::TokenPtr CVarParserMgr::getVariableValue(const tstring& name, bool write) {
    if (!CoreExists()) {
        Log(*this, tstring(L"coremgr doesn't exist!"), LOG_ERROR);
        return Calc::Token::MakeUndefined();
    }
    if (name.empty()) {
        Log(*this, tstring(L"[getVariableValue] var name is empty"), LOG_WARNING);
        return Calc::Token::MakeUndefined();
    }
    if (name.front() == L'"') return Calc::Token::MakeString(NHelper::removeQuotes(name));
    if (NHelper::checkStringIsNumber(name))
        return std::make_shared<Calc::Token>(Calc::Token::SingleFromNumberText(name));
    // Compared as views, which look at the lengths first: every variable read passes here.
    if (std::wstring_view(name) == kBacklogPosition) {
        const Unkept unkept(*this);
        const std::optional<double> position =
            _sources.backlogScrollPosition ? _sources.backlogScrollPosition() : std::nullopt;
        return std::make_shared<Calc::Token>(Calc::TokenType::FLOAT, position.value_or(0.0));
    }
    return NamedValue(name, write);
}

}  // namespace tdl
