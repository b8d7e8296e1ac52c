#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "88.Managers/VarParserMgr/Token.h"
#include "88.Managers/VarParserMgr/VarParser/CompiledExpression.h"
#include "88.Managers/VarParserMgr/VarParser/Operand.h"
#include "88.Managers/VarParserMgr/VarParser/Splices.h"
#include "88.Managers/VarParserMgr/VarParser/TokenRecycler.h"
#include "88.Managers/VarParserMgr/VariableSlot.h"
#include "90.Utility/tstring.h"

namespace tdl {
class CVarParserMgr;
}

namespace tdl::Calc {

// The expression evaluator. There is no operator precedence: within one pair of
// parentheses, one index or one call's argument the operators apply strictly left to right,
// a prefix "+", "-" or "!" binds to the operand after it, and a false left side of "&&"
// makes the "&&" false without reading its right operand, the rest of the group reading on
// from there. Scripts rely on each of these rules.
//
// Core thread only: one evaluation at a time (a built-in function may start a nested one).
class VarParser {
public:
    using TokenPtr = std::shared_ptr<Token>;
    // The deepest nesting of groups, calls and indexes an expression may have; a deeper one
    // fails ("invalid calc expression"). Far above what a script writes, and shallow enough
    // for the compiled form, whose reading and writing go one call deeper a level.
    static constexpr int kMaxNesting = 256;
    // A function call's arguments.
    using Values = std::vector<TokenPtr>;

    // Names, functions and the {{...}} groups inside string literals are resolved through
    // the manager that owns this parser.
    explicit VarParser(CVarParserMgr& owner);

    // The value of an expression text; BLANK for a blank text, INVALID on failure (logged
    // with the collected error messages when `logFailure`). Never empty. `splices` holds
    // values that stand in the text as placeholder characters (see Splices). A text seen
    // before is found without being copied.
    TokenPtr Evaluate(std::wstring_view text, bool logFailure, const Splices* splices = nullptr);
    // A value as Evaluate gives it, for a caller that reads a number: a number has no token
    // of its own (the evaluation mostly computes one without), every other value has.
    struct Value {
        TokenType type = TokenType::INVALID;
        double number = 0.0;
        TokenPtr token;
    };
    Value EvaluateValue(std::wstring_view text, bool logFailure, const Splices* splices = nullptr);
    // Reduces a token list to one value; false when the expression fails. The tokens are
    // read, never changed, and never handed out: a result that is one of them is a copy.
    bool Eval(TokenPtr& result, const std::vector<TokenPtr>& tokens);
    // Cuts the token that starts at text[pos] (not a blank) and moves pos past it.
    std::unique_ptr<Token> NextToken(const tstring& text, int& pos, const Splices* splices = nullptr);

    // The value of a name; adds "identifier: '{}' is undefined." when there is none.
    TokenPtr EvalIdentifier(const tstring& name, bool write);

    // Whether the token lists of texts seen before, and their compiled forms, are reused
    // (the default). Off, every text is cut and read again; the results are the same
    // either way. Not while an evaluation runs.
    void SetCaching(bool on);

    // Detail messages of the evaluation in progress, logged when it fails.
    void PushError(tstring message) { _errors.push_back(std::move(message)); }
    void PushInvalidInput() { PushError(L"invalid input"); }
    const std::vector<tstring>& Errors() const { return _errors; }
    // What the last failed evaluation that no other evaluation ran around said, logged or
    // not, as its log line says it ("invalid calc expression: ... error info: ..."); empty
    // when none failed since ForgetLastFailure. For a caller that evaluates without logging
    // and reports the failure itself.
    const tstring& LastFailure() const { return _lastFailure; }
    void ForgetLastFailure() { _lastFailure.clear(); }

private:
    using TokenList = std::vector<TokenPtr>;
    // The operands and operators of one level (a group, an index or a call's arguments),
    // in reading order.
    struct Level {
        std::vector<Operand> values;
        std::vector<TokenType> ops;
        // Where the operand being read starts in `values` and `ops`: past a call's name and
        // past each comma. A "&&" takes its left side from there.
        std::size_t firstValue = 0;
        std::size_t firstOp = 0;
        // Opened by "[": an index holds one value, so an operator there is refused.
        bool index = false;
    };

    // A text's tokens and, for a text cached as it is, their compiled form.
    struct Parsed {
        TokenList tokens;
        std::optional<CompiledExpression> compiled;
        // Every identifier of the list reads as a variable (CVarParserMgr::IsVariableName).
        bool variableNames = false;
        // Its groups, calls and indexes nest deeper than kMaxNesting: it is refused.
        bool tooDeep = false;
        // A string literal of it, its {{...}} groups expanded, is longer than a string may be
        // (ValueBounds::kMaxStringLength): it is refused.
        bool tooLong = false;
        // Where each token of a compiled list, read as a name, was found last: a cache the
        // reads fill, so it changes while the list stays as it was cut.
        mutable std::vector<VariableSlot> slots;
    };
    // Evaluate for either kind of result; `Result` is TokenPtr or Value.
    template <class Result>
    Result EvaluateAs(std::wstring_view text, bool logFailure, const Splices* splices);
    // An evaluation's value handed out as `Result`.
    TokenPtr HandOut(Operand&& value, const TokenPtr*) { return std::move(value).Release(_tokens); }
    Value HandOut(Operand&& value, const Value*);

    // The cached list of a text, or null.
    const Parsed* FindCached(std::wstring_view text);
    // The cached list of a text found lately at the same address, or null: what every
    // evaluation of a text seen before asks first, so always inlined.
    [[gnu::always_inline]] const Parsed* FindRecent(std::wstring_view text) const;
    static std::size_t RecentSet(std::wstring_view text);
    void ClearCache();
    // The text's list: the cached one, or one of its own left in `own`.
    const Parsed& Tokenize(std::wstring_view text, const Splices* splices, std::unique_ptr<const Parsed>& own);
    std::unique_ptr<Token> NextStringLiteral(const tstring& text, int& pos, const Splices* splices);

    // Reduces one level; empties both lists.
    bool EvalOp(Operand& result, std::vector<TokenType>& ops, std::vector<Operand>& values);
    // Reduces the left side of a "&&": the level's operand being read (see Level).
    bool EvalLeftOfAnd(Operand& result, Level& level);
    // What each operator does with its operands. `result` may be the operand `lhs` or
    // `val` itself: it is written only once the operands have been read.
    bool EvalInfixOp(Operand& result, const Operand& lhs, TokenType op, const Operand& rhs);
    // "+" of two strings, apart so that the arithmetic around it keeps a light frame.
    [[gnu::noinline]] void JoinStrings(Operand& result, const Operand& lhs, const Operand& rhs);
    bool EvalPrefixOp(Operand& result, TokenType op, const Operand& val);
    // `namesRead` when the names among the arguments were read already (see Call).
    bool EvalFunctionOp(Operand& result, const tstring& fname, Values&& args, bool namesRead = false);
    // container[index] from a level holding exactly the container and the (resolved) index.
    bool EvalIndexOp(Operand& result, const Operand& container, const Operand& index);
    // An identifier operand becomes its variable's value.
    void Resolve(Operand& value);
    // Resolve for an operand of a compiled run, `token` its position in the list when it
    // is one of the list's own: the list's names were checked when it was cut, and each
    // reads through its slot. A variable's value is referred to, not shared (see
    // Operand::Refer): `held`, an operand that may hold such a value meanwhile, is pinned
    // before anything but a read from a slot runs. A run pins whatever it keeps past the
    // operator that uses it, so no referred value outlives a chain.
    void ResolveIn(const Parsed& parsed, Operand& value, std::optional<std::uint32_t> token, Operand* held) {
        if (value.Type() == TokenType::IDENTIFIER) ReadName(parsed, value, token, held);
    }
    void ReadName(const Parsed& parsed, Operand& value, std::optional<std::uint32_t> token, Operand* held);
    // ReadName when the slot cannot answer at once, or the name is not one of the list's own.
    [[gnu::noinline]] void ReadNameFully(const Parsed& parsed, Operand& value, std::optional<std::uint32_t> token,
                                         Operand* held);
    // The error message of a name read as undefined.
    void PushUndefined(const tstring& name);
    // The messages of a step that refuses what it was given (VarParser_refusals.cpp): apart,
    // so that the steps that go through set none up.
    [[gnu::noinline]] void PushRefusedOperands(const Operand& lhs, TokenType op, const Operand& rhs);
    [[gnu::noinline]] void PushRefusedOperand(TokenType op, const Operand& value);
    [[gnu::noinline]] void PushRefusedLeftOfAnd(const Operand& left);
    [[gnu::noinline]] void PushRefusedIndex(const Operand& container, const Operand& index);
    [[gnu::noinline]] void PushNoContainer(const Operand& value);
    [[gnu::noinline]] void PushRefusedFunctionValue(const tstring& fname, TokenType type);
    // A bracket, comma or operator where the expression's shape has no room for it.
    [[gnu::noinline]] void PushMisplaced(const wchar_t* what);
    [[gnu::noinline]] void PushLacksValue(TokenType op);
    // An infix operator `op` with a side left empty: logged as such, and its message kept.
    [[gnu::noinline]] void RefuseLackOfValues(TokenType op);
    // Logs (when `logFailure`) and keeps as the last failure what a failed evaluation of
    // `text` said.
    [[gnu::noinline]] void ReportFailure(std::wstring_view text, bool logFailure, const Splices* splices);

    // The compiled form's evaluation: the same steps in the same order as Eval, without
    // reading the tokens; false when the expression fails. The value ends in registers[0];
    // after a failure the registers may still hold values.
    bool Run(const Parsed& parsed, Operand* registers);
    // Loads a step's operand into `into` and resolves it; `held` as for ResolveIn.
    // Always inlined: every operand of a compiled run passes here.
    [[gnu::always_inline]] void Load(const Parsed& parsed, const CompiledExpression::Step& step, Operand* registers,
                                     Operand& into, Operand* held);
    // A compiled call, its Argument steps following `call`: the names among them read, and
    // the function called.
    bool Call(const Parsed& parsed, const CompiledExpression::Step& call, Operand* registers, Operand& result);
    // The registers of a compiled run at this depth of evaluation: a nested evaluation (a
    // function's) takes its own, so that these stay where they are.
    Operand* Registers(std::size_t count) {
        const auto depth = static_cast<std::size_t>(_depth);
        if (depth <= _registers.size() && _registers[depth - 1].size() >= count) return _registers[depth - 1].data();
        return MoreRegisters(count);
    }
    Operand* MoreRegisters(std::size_t count);

    // An evaluation's token types and enclosing levels.
    struct Scratch {
        std::vector<TokenType> types;
        std::vector<Level> saved;
    };

    // Give an emptied level or scratch back for the next evaluation.
    void ReturnLevel(Level&& level);
    void ReturnScratch(Scratch&& scratch);
    // An empty list for a call's arguments, with the storage of an earlier call's list.
    Values TakeArgs();

    CVarParserMgr& _owner;
    std::vector<tstring> _errors;
    tstring _lastFailure;
    // Token lists of texts whose tokenising depends on nothing but the text (no {{ in
    // them), so they can be reused; tokens are never changed once cut. Entries stay while
    // any evaluation runs (a built-in function may start a nested one).
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>{}(text); }
    };
    std::unordered_map<tstring, std::unique_ptr<const Parsed>, TextHash, std::equal_to<>> _tokenCache;
    // The characters of the cached texts together.
    std::size_t _tokenCacheText = 0;
    // Cached texts found lately, by the address they were found at: a text evaluated again
    // from the same place (a literal, a line of a loaded script) is compared with its key
    // instead of being hashed. The key is always compared, so a place that holds another
    // text by now only misses. Each set holds two places, the one found last first: texts
    // evaluated in turn whose places share a set would otherwise push each other out at
    // every evaluation, and pay the hash each time.
    struct Recent {
        const wchar_t* data = nullptr;
        const tstring* key = nullptr;
        const Parsed* parsed = nullptr;
    };
    static constexpr std::size_t kRecentSets = 32;
    static constexpr std::size_t kRecentWays = 2;
    std::array<std::array<Recent, kRecentWays>, kRecentSets> _recent{};
    bool _caching = true;
    // Evaluations under way, the outermost one counted.
    int _depth = 0;
    // Emptied levels and scratch kept with their storage for the next evaluation (nested
    // evaluations take their own).
    std::vector<Level> _spareLevels;
    std::vector<Scratch> _spareScratch;
    std::vector<Values> _spareArgs;
    // The registers of the compiled runs under way, one list for each depth of evaluation.
    std::vector<std::vector<Operand>> _registers;
    TokenRecycler _tokens;
};

}  // namespace tdl::Calc
