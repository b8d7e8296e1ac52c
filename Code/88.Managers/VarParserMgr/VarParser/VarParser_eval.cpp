#include <typeinfo>
#include <utility>

#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

namespace tdl::Calc {

namespace {

TokenType PrefixOf(TokenType t) {
    switch (t) {
        case TokenType::PLUS: return TokenType::PREFIX_PLUS;
        case TokenType::MINUS: return TokenType::PREFIX_MINUS;
        default: return TokenType::PREFIX_NOT;
    }
}

// The placeholder result of a step that has not produced its value yet. It never leaves
// the evaluator: a failure hands out a new INVALID token.
const VarParser::TokenPtr& Pending() {
    static const VarParser::TokenPtr pending = Token::MakeInvalid();
    return pending;
}

}  // namespace

VarParser::Level VarParser::TakeLevel() {
    if (_spareLevels.empty()) return Level();
    Level level = std::move(_spareLevels.back());
    _spareLevels.pop_back();
    return level;
}

void VarParser::ReturnLevel(Level&& level) {
    level.values.clear();
    level.ops.clear();
    _spareLevels.push_back(std::move(level));
}

bool VarParser::Eval(TokenPtr& result, std::vector<TokenPtr>&& tokensIn) {
    const std::vector<TokenPtr> tokens = std::move(tokensIn);
    result = Pending();
    // `level` is the innermost open group, `saved` the groups around it.
    Level level = TakeLevel();
    std::vector<Level> saved;
    struct Release {
        VarParser& parser;
        Level& level;
        std::vector<Level>& saved;
        ~Release() {
            parser.ReturnLevel(std::move(level));
            for (Level& l : saved) parser.ReturnLevel(std::move(l));
        }
    } const release{*this, level, saved};
    // A token's type as this evaluation reads it: "(" after a name makes the name a
    // FUNCTION, a "+", "-" or "!" in prefix position becomes a prefix code.
    std::vector<TokenType> types;
    types.reserve(tokens.size());
    for (const TokenPtr& t : tokens) types.push_back(t ? t->type : TokenType::INVALID);

    const auto fail = [&result] {
        result = Token::MakeInvalid();
        return false;
    };
    // Back to the enclosing level, which receives this level's value.
    const auto closeLevel = [&]() -> bool {
        if (!TDL_CHECK_AS_IN(result != nullptr, "res", "Eval")) return false;
        if (saved.empty()) return fail();
        ReturnLevel(std::move(level));
        level = std::move(saved.back());
        saved.pop_back();
        level.values.push_back(result);
        return true;
    };
    const auto openLevel = [&] {
        saved.push_back(std::move(level));
        level = TakeLevel();
    };
    // Operands are copies: a caller may have built the list from values it still holds.
    const auto copyOf = [](const Token& t, TokenType type) -> TokenPtr {
        TokenPtr copy = typeid(t) == typeid(Token) ? std::make_shared<Token>(t) : TokenPtr(t.Clone());
        copy->type = type;
        return copy;
    };

    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!tokens[i]) return fail();
        const Token& t = *tokens[i];
        const TokenType type = types[i];
        switch (type) {
            case TokenType::RPAREN:
                if (!EvalOp(result, level.ops, level.values)) return fail();
                if (!closeLevel()) return false;
                continue;
            case TokenType::LPAREN:
                if (i > 0 && types[i - 1] == TokenType::IDENTIFIER && !level.values.empty()) {
                    // A call: the name moves into the new level as its first value.
                    level.values.pop_back();
                    openLevel();
                    types[i - 1] = TokenType::FUNCTION;
                    level.values.push_back(copyOf(*tokens[i - 1], TokenType::FUNCTION));
                } else {
                    openLevel();
                }
                continue;
            case TokenType::RBRACKET:
                level.ops.clear();
                if (!EvalIndexOp(result, std::move(level.values))) return fail();
                level.values.clear();
                if (!closeLevel()) return false;
                continue;
            case TokenType::LBRACKET: {
                if (level.values.empty()) return fail();
                TokenPtr container = level.values.back();
                level.values.pop_back();
                if (container->type == TokenType::IDENTIFIER) container = EvalIdentifier(container->literal, false);
                if (!IsContainer(container->type)) return fail();
                openLevel();
                level.values.push_back(std::move(container));
                continue;
            }
            case TokenType::COMMA: level.ops.push_back(t); continue;
            default: break;
        }
        if (IsPrefixCandidate(type) && i + 1 < n &&
            (level.values.empty() || (level.values.size() == 1 && level.values.front()->type == TokenType::FUNCTION) ||
             (i > 0 && (IsOperator(types[i - 1]) || types[i - 1] == TokenType::COMMA)))) {
            types[i] = PrefixOf(type);
            level.ops.push_back(t);
            level.ops.back().type = types[i];
        } else if (!IsOperator(type)) {
            level.values.push_back(copyOf(t, type));
        } else if (type == TokenType::AND) {
            // The left side decides first: false ends the whole expression, enclosing
            // groups included.
            if (!EvalOp(result, level.ops, level.values)) return fail();
            if (!TDL_CHECK_AS_IN(result != nullptr, "res", "Eval")) return false;
            if (result->type == TokenType::BTRUE) {
                level.values.push_back(result);
                level.ops.push_back(t);
            } else if (result->type == TokenType::BFALSE) {
                result = Token::MakeFalse();
                return true;
            } else {
                return fail();
            }
        } else {
            level.ops.push_back(t);
        }
    }
    // Groups left open are dropped: an unclosed "(" gives the value of the innermost group.
    if (!EvalOp(result, level.ops, level.values)) return fail();
    return TDL_CHECK_AS_IN(result != nullptr, "res", "Eval");
}

// Both lists are read in place and emptied at the end; a result goes back in front of the
// operands that remain, into the slot its last operand left.
bool VarParser::EvalOp(TokenPtr& result, Operators& ops, Operands& values) {
    result = Pending();
    struct Clear {
        Operators& ops;
        Operands& values;
        ~Clear() {
            ops.clear();
            values.clear();
        }
    } const clear{ops, values};
    for (const TokenPtr& v : values) {
        if (!TDL_CHECK_AS_IN(v != nullptr, "val", "EvalOp")) return false;
    }

    std::size_t vi = 0;  // the first value not yet used
    const bool call = !values.empty() && values.front()->type == TokenType::FUNCTION;
    if (call) vi = 1;
    Operands args;  // a call's arguments, gathered at its commas
    const auto callWith = [&](auto first, auto last) {
        return EvalFunctionOp(result, values.front()->literal, Values(first, last));
    };
    const auto remaining = [&] { return values.size() - vi; };
    const auto resolve = [this](TokenPtr& v) {
        if (v->type == TokenType::IDENTIFIER) v = EvalIdentifier(v->literal, false);
    };

    if (ops.empty()) {
        if (call) return callWith(values.begin() + 1, values.end());
        if (values.empty()) {
            result = Token::MakeBlank();
            return true;
        }
        if (values.size() == 1) {
            result = values.front();
            resolve(result);
            return true;
        }
        if (!(IsContainer(values.front()->type) && values.size() >= 3))
            LogOrPrint(tstring(L"invalid expression: no ops, but 2+ values"), LOG_INFO);
        return false;
    }

    for (std::size_t oi = 0; oi < ops.size(); ++oi) {
        const Token& op = ops[oi];
        if (op.type == TokenType::COMMA) {
            if (remaining() == 0) return false;
            args.push_back(values[vi++]);
        } else if (!IsPrefixOp(op.type)) {
            if (remaining() < 2) {
                LogOrPrint(tstring(L"invalid expression: lack of values"), LOG_INFO);
                return false;
            }
            TokenPtr lhs = values[vi];
            TokenPtr rhs = values[vi + 1];
            vi += 1;
            resolve(lhs);
            resolve(rhs);
            if (oi + 1 < ops.size() && IsPrefixOp(ops[oi + 1].type)) {
                if (!EvalPrefixOp(result, ops[++oi], rhs)) return false;
                rhs = result;
            }
            if (!EvalInfixOp(result, lhs, op, rhs)) return false;
            values[vi] = result;
        } else {
            if (remaining() == 0) return false;
            TokenPtr rhs = values[vi];
            resolve(rhs);
            if (!EvalPrefixOp(result, op, rhs)) return false;
            values[vi] = result;
        }
    }
    if (remaining() != 1) return false;
    if (!call) {
        result = values[vi];
        return true;
    }
    args.push_back(values[vi]);
    return callWith(args.begin(), args.end());
}

}  // namespace tdl::Calc
