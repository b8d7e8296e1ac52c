#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "88.Managers/VarParserMgr/BraceGroups.h"
#include "88.Managers/VarParserMgr/Token.h"
#include "88.Managers/VarParserMgr/VNVarTable.h"
#include "88.Managers/VarParserMgr/VarParser/Splices.h"
#include "88.Managers/VarParserMgr/VariableSlot.h"
#include "90.Utility/Foundation/LookupGeneration.h"
#include "90.Utility/ScriptSide/WatchReport.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CoreState;

namespace Calc {
class VarParser;
}

// The engine's one manager for expressions: it owns the evaluator and the table of
// built-in `td...` functions, answers names and calls for the evaluator, and gives command
// handlers their arguments with {{...}} and (...) groups replaced by values.
class CVarParserMgr : public CoreUtility::Singleton<CVarParserMgr> {
    using UserTable = VNVarTable;

public:
    using TokenPtr = std::shared_ptr<Calc::Token>;
    using Args = std::vector<TokenPtr>;
    // A built-in function: the argument values in call order and the evaluator (for
    // PushError and PushInvalidInput). A wrong argument count or type answers INVALID
    // after PushInvalidInput; INVALID or UNDEFINED fails the calling expression.
    using BuiltinFunction = std::function<TokenPtr(const Args& args, Calc::VarParser& parser)>;

    // What the lookup of names needs from parts of the engine that are wired in from
    // outside (the user variables come from CoreHelper::SysVars()). Each is optional; a
    // missing one means that part does not run.
    struct VariableSources {
        // A table of variables by exact name: the variable as read at the current line
        // (trimmed current values) or, with `write`, taken for writing at the current line
        // (its entry for that line created from the current value when missing). Null when
        // the table has no such name.
        using Table = std::function<VNVar*(const tstring& name, bool write)>;
        // The current parser's script-local variables (`Parser::Vars` of
        // CParserMgr::CurParser()); the parser manager installs it. It and currentLocation
        // leave the user table alone: the lookups a compiled evaluation keeps rely on it.
        Table scriptLocals;
        // The script location a CLocation built now would record ("{}:{}", script and
        // line); written into a variable's created_at when it is fetched for writing.
        std::function<tstring()> currentLocation;
        // The scroll position of the current backlog object; none without a backlog.
        std::function<std::optional<double>()> backlogScrollPosition;
    };

    CVarParserMgr();
    virtual ~CVarParserMgr();

    Calc::VarParser* GetVarParser();

    void SetVariableSources(VariableSources sources) { _sources = std::move(sources); }
    // One source each, for the part of the engine that owns it.
    void SetScriptLocalsSource(VariableSources::Table table) { _sources.scriptLocals = std::move(table); }
    void SetCurrentLocationSource(std::function<tstring()> location) { _sources.currentLocation = std::move(location); }
    void SetBacklogScrollPositionSource(std::function<std::optional<double>()> position) {
        _sources.backlogScrollPosition = std::move(position);
    }

    // Adds a function to the table; a name already present keeps its first function.
    void RegisterFunction(const tstring& name, BuiltinFunction function);
    // Calls a built-in function; identifier arguments become their variables' own values,
    // fetched for writing so the function may change them in place. Empty when an
    // argument is missing. The list is worked on in place and left to the caller, who may
    // use its storage again.
    TokenPtr getFunctionEval(const tstring& name, Args&& args);
    // Whether a function takes its arguments as they stand, names unread.
    static bool TakesNamesUnread(const tstring& name);
    // Every name a script may call as a function, sorted: the authors' reference is checked
    // against it.
    std::vector<tstring> FunctionNames() const;
    // getFunctionEval for arguments whose names were read as it reads them (never for a
    // function that takes them unread): the call alone.
    TokenPtr CallFunction(const tstring& name, const Args& args);
    // The value of a name: a quoted text, a number text, "vn_backlog_pos" or a variable
    // (the variable's own token). UNDEFINED (logged) when there is none. Never empty.
    TokenPtr getVariableValue(const tstring& name, bool write);
    // getVariableValue(name, false) for a name IsVariableName accepts: its checks are skipped.
    TokenPtr ReadVariable(const tstring& name);
    // ReadVariable through the slot of the operand that holds the name, in two steps. First
    // the value of a user variable the slot still stands for, taken from it without
    // searching the table or running anything; null when the slot cannot answer at once.
    const TokenPtr* KeptValue(const VariableSlot& slot) const { return KeptIn(_lookups.read, slot); }
    // KeptValue for the first read of an evaluation, which looks the user table up for the
    // reads after it: whether the look-up is still to come, and the look-up followed by
    // KeptValue. The look-up may trim the table's history, which drops the entries after
    // the current line, so the caller lets go of any value it only refers to first.
    bool ReadTableUnknown() const { return TableUnknown(_lookups.read); }
    const TokenPtr* LookUpKeptValue(const VariableSlot& slot) { return LookUpKept(slot, false); }
    // Else the full read, which fills the slot: the variable's own pointer to its value, or
    // `fallback` holding what ReadVariable answers without one. With `write`, what
    // getVariableValue(name, true) answers, the variable taken for writing: the slot answers
    // at once here too, through the line's entry kept for writing (looked up by the first
    // such read of an evaluation), save when its created_at is to be stamped.
    const TokenPtr& ReadThroughSlot(const tstring& name, VariableSlot& slot, TokenPtr& fallback, bool write = false) {
        if (write && !_sources.currentLocation) {
            const TokenPtr* kept = KeptIn(_lookups.written, slot);
            if (!kept && TableUnknown(_lookups.written)) kept = LookUpKept(slot, true);
            if (kept) return *kept;
        }
        return ReadThroughSlotFully(name, slot, fallback, write);
    }
    // What a read that answers either a variable's value or `fallback` (ReadThroughSlot,
    // ValueOf) gave, as a pointer of its own: `fallback`'s token handed over, or a share of
    // the variable's value.
    static TokenPtr Owned(const TokenPtr& value, TokenPtr& fallback) {
        return &value == &fallback ? std::move(fallback) : value;
    }
    // Whether a name is read as a variable's, not as a quoted text, a number text or the
    // backlog position, whatever the state of the engine.
    static bool IsVariableName(const tstring& name);
    // The variable a name denotes: the current parser's script-local one, else the user
    // variable; with `write`, taken for writing at the current line. Null for neither.
    VNVar* FindVariable(const tstring& name, bool write);

    // Whether variable reads keep what they looked up (the core, the user table as read and
    // as written at the current line) for the reads after them, instead of asking the core
    // and trimming the table at each read. The evaluator keeps them for a compiled
    // evaluation, where nothing but its own reads and arithmetic runs between two reads;
    // code the manager does not know (a built-in function, a log line's sink, the backlog)
    // runs with the setting off. Every change of the setting forgets what was kept. Answers
    // the setting before.
    bool KeepLookups(bool on) {
        const bool before = _lookups.keep;
        _lookups = Lookups();
        _lookups.keep = on;
        return before;
    }
    // The setting for a scope, put back as it was at the scope's end.
    class KeptLookups {
    public:
        KeptLookups(CVarParserMgr& mgr, bool on) : _mgr(mgr), _before(mgr.KeepLookups(on)) {}
        KeptLookups(const KeptLookups&) = delete;
        KeptLookups& operator=(const KeptLookups&) = delete;
        ~KeptLookups() { _mgr.KeepLookups(_before); }

    private:
        CVarParserMgr& _mgr;
        bool _before;
    };

    // The place (" ('…' line N)") the warnings of the evaluations in its scope name: values a
    // line hands on and that are worked out once its script has moved (a jump's, bound on
    // the bookmark) are that line's. Elsewhere a warning names the line being parsed.
    class WarningPlace {
    public:
        WarningPlace(CVarParserMgr& mgr, tstring place)
            : _mgr(mgr), _before(std::exchange(mgr._warningPlace, std::move(place))) {}
        WarningPlace(const WarningPlace&) = delete;
        WarningPlace& operator=(const WarningPlace&) = delete;
        ~WarningPlace() { _mgr._warningPlace = std::move(_before); }

    private:
        CVarParserMgr& _mgr;
        std::optional<tstring> _before;
    };

    // The place (" ('…' line N)") the messages of the evaluation under way name: the one a
    // WarningPlace sets, else the line being parsed; empty outside a script line.
    tstring LinePlace() const;

    // Every {{expression}} outside double quotes replaced by its value's text.
    tstring EvalBracesInText(const tstring& text, bool logFailure);
    // Every outermost (expression) outside double quotes replaced by its value's text,
    // strings between quotes again.
    tstring EvalParenthesesInText(const tstring& text, bool logFailure);
    // Unquoted, then {{...}} expanded: how handlers read their text arguments.
    tstring EvalText(const tstring& arg);
    // Unquoted, {{...}} expanded, then (...) groups evaluated.
    tstring EvalTextWithParentheses(const tstring& arg);
    // The argument's value as text; numbers with six decimals.
    tstring EvalToString(const tstring& arg);
    // EvalToString, and true when the evaluation failed; the failure is logged only with
    // `logFailure`.
    std::pair<tstring, bool> EvalToStringChecked(const tstring& arg, bool logFailure);
    // EvalToString for an expression an object evaluates again and again: a failure, and the
    // warning of each name without a variable, are logged only when `report` does not hold
    // them from the evaluation before; `report` then holds this evaluation's.
    tstring EvalToStringWatched(const tstring& arg, WatchReport& report);
    // The argument's number, and true when it does not evaluate to a number (logged).
    std::pair<double, bool> EvalToNumber(const tstring& arg);

    // The working forms of the two expansions. Group values are evaluated with the
    // placeholders of `in`; with `out`, string values go into it as placeholders instead
    // of as text, because the result is about to be evaluated again. A text whose values
    // would make it grow past the bound (ValueBounds::GrowthFits) is left as it was (logged).
    tstring ExpandBraces(const tstring& text, bool logFailure, const Calc::Splices* in, Calc::Splices* out);
    // The same into `output` (never `text` itself), with the text's groups as found before
    // when `groups` is given.
    void ExpandBraces(std::wstring_view text, const BraceGroups* groups, bool logFailure, const Calc::Splices* in,
                      Calc::Splices* out, tstring& output);
    tstring ExpandParentheses(std::wstring_view text, bool logFailure, const Calc::Splices* in);

private:
    // The built-in modules, registered in this order by the constructor.
    void RegisterContainerFunctions();
    void RegisterSaveDataFunctions();
    void RegisterKeyFunctions();
    void RegisterMathFunctions();
    void RegisterObjectFunctions();
    void RegisterStringFunctions();
    void RegisterSystemFunctions();

    // The variable's own value, its created_at stamped when fetched for writing;
    // UNDEFINED (logged) without a variable.
    TokenPtr NamedValue(const tstring& name, bool write);
    // NamedValue for the variable found for `name` (null for none): the variable's own
    // pointer to its value, or `fallback` holding UNDEFINED.
    const TokenPtr& ValueOf(const tstring& name, VNVar* var, bool write, TokenPtr& fallback);
    // ValueOf without a value: UNDEFINED, reported (unless a watched evaluation said it
    // before). Apart, so that a read that finds its value keeps a light frame.
    [[gnu::noinline]] TokenPtr MissingValue(const tstring& name, const VNVar* var);
    // The value of the slot's variable when it stands for its name in `table`, kept by the
    // reads of a compiled evaluation: the table is the slot's, and there are no script
    // locals to come first.
    const TokenPtr* KeptIn(const UserTable* table, const VariableSlot& slot) const {
        if (table && slot.table == table && !_sources.scriptLocals && slot.generation == LookupGeneration::Current() &&
            slot.var->value) {
            return &slot.var->value;
        }
        return nullptr;
    }
    // Whether a kept table is still to be looked up (null, while lookups are kept and no
    // script locals come first), and the look-up followed by KeptIn.
    bool TableUnknown(const UserTable* kept) const { return _lookups.keep && !kept && !_sources.scriptLocals; }
    [[gnu::noinline]] const TokenPtr* LookUpKept(const VariableSlot& slot, bool write);
    const TokenPtr& ReadThroughSlotFully(const tstring& name, VariableSlot& slot, TokenPtr& fallback, bool write);
    bool CoreExists() { return CurrentCore() != nullptr; }
    // The core, kept when lookups are.
    CoreState* CurrentCore();
    VNVar* UserVariable(const tstring& name, bool write);
    // The user table as read or written at the current line, kept or looked up.
    UserTable* CurrentUserTable(bool write);
    // The user table as read, or as written, at the current line (kept when lookups are);
    // null without settings.
    UserTable* LookUpUserTable(bool write);

    // A group of a text's braces expanded at the end of `output` (the runs kept as they are
    // are copied by the caller); false for a group inside a group, after which the text
    // stays as it is.
    bool ExpandBracePiece(BraceGroups::Kind kind, std::wstring_view piece, bool logFailure, const Calc::Splices* in,
                          Calc::Splices* out, tstring& output);

    // The registered function of a name; null for none.
    const BuiltinFunction* FindFunction(const tstring& name);

    // What the reads of a compiled evaluation looked up; null, or unknown, when not yet.
    struct Lookups {
        bool keep = false;
        std::optional<CoreState*> core;
        UserTable* read = nullptr;
        UserTable* written = nullptr;
    };

    // The names without a variable of the watched evaluation under way: those its report
    // held from the evaluation before, and those it found so far.
    struct WatchedNames {
        std::vector<tstring> said;
        std::vector<tstring>& found;
        // Whether the warning for `name` is said already; the name is found either way.
        bool Said(const tstring& name);
    };

    std::unique_ptr<Calc::VarParser> _varparser;
    WatchedNames* _watched = nullptr;
    std::optional<tstring> _warningPlace;
    std::unordered_map<tstring, BuiltinFunction> _functions;
    // The entry of the function found last, compared before the table is hashed: scripts
    // call one function many times over, and an entry stays where it is once registered.
    const std::pair<const tstring, BuiltinFunction>* _lastCalled = nullptr;
    VariableSources _sources;
    Lookups _lookups;
};

}  // namespace tdl
