#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "88.Managers/VarParserMgr/Token.h"
#include "88.Managers/VarParserMgr/VarParser/Splices.h"
#include "90.Utility/tstring.h"

namespace tdl {
class CVarParserMgr;
}

namespace tdl::Calc {

// The expression evaluator. There is no operator precedence: within one pair of
// parentheses, one index or one call the operators apply strictly left to right, a prefix
// "+", "-" or "!" binds to the operand after it, and a false left side of "&&" ends the
// whole evaluation with false. Scripts rely on each of these rules.
//
// Core thread only: one evaluation at a time (a built-in function may start a nested one).
class VarParser {
public:
    using TokenPtr = std::shared_ptr<Token>;
    // A function call's arguments.
    using Values = std::deque<TokenPtr>;
    // The operands and operators of one level, in reading order.
    using Operands = std::vector<TokenPtr>;
    using Operators = std::vector<Token>;

    // Names, functions and the {{...}} groups inside string literals are resolved through
    // the manager that owns this parser.
    explicit VarParser(CVarParserMgr& owner);

    // The value of an expression text; BLANK for a blank text, INVALID on failure (logged
    // with the collected error messages when `logFailure`). Never empty. `splices` holds
    // values that stand in the text as placeholder characters (see Splices).
    TokenPtr Evaluate(const tstring& text, bool logFailure, const Splices* splices = nullptr);
    // Reduces a token list to one value; false when the expression fails. The tokens are
    // read, never changed.
    bool Eval(TokenPtr& result, std::vector<TokenPtr>&& tokens);
    // Reduces one level (a group, an index or a call's arguments); empties both lists.
    bool EvalOp(TokenPtr& result, Operators& ops, Operands& values);
    // Cuts the token that starts at text[pos] (not a blank) and moves pos past it.
    std::unique_ptr<Token> NextToken(const tstring& text, int& pos, const Splices* splices = nullptr);

    // What each operator does with its operands.
    bool EvalInfixOp(TokenPtr& result, const TokenPtr& lhs, const Token& op, const TokenPtr& rhs);
    bool EvalPrefixOp(TokenPtr& result, const Token& op, const TokenPtr& val);
    bool EvalFunctionOp(TokenPtr& result, const tstring& fname, Values&& args);
    // The value of a name; adds "identifier: '{}' is undefined." when there is none.
    TokenPtr EvalIdentifier(const tstring& name, bool write);
    // container[index] from a level holding exactly the container and the index.
    bool EvalIndexOp(TokenPtr& result, Operands&& values);

    // Detail messages of the evaluation in progress, logged when it fails.
    void PushError(tstring message) { _errors.push_back(std::move(message)); }
    void PushInvalidInput() { PushError(L"invalid input"); }
    const std::vector<tstring>& Errors() const { return _errors; }

private:
    std::vector<TokenPtr> Tokenize(const tstring& text, const Splices* splices);
    std::unique_ptr<Token> NextStringLiteral(const tstring& text, int& pos, const Splices* splices);

    struct Level {
        Operands values;
        Operators ops;
    };
    Level TakeLevel();
    void ReturnLevel(Level&& level);

    CVarParserMgr& _owner;
    std::vector<tstring> _errors;
    // Token lists of texts whose tokenising depends on nothing but the text (no {{ in
    // them), so they can be reused; tokens are never changed once cut.
    std::unordered_map<tstring, std::vector<TokenPtr>> _tokenCache;
    // Emptied levels kept with their storage for the next evaluation (nested evaluations
    // take their own).
    std::vector<Level> _spareLevels;
};

}  // namespace tdl::Calc
