#include <utility>

#include "88.Managers/VarParserMgr/CheckText.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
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

// One open parenthesis, bracket or call: its operands and operators in reading order.
struct Level {
    VarParser::Values values;
    std::deque<Token> ops;
};

}  // namespace

bool VarParser::Eval(TokenPtr& result, std::vector<TokenPtr>&& tokensIn) {
    std::vector<TokenPtr> tokens = std::move(tokensIn);
    result = Token::MakeBlank();
    Level level;
    std::vector<Level> saved;

    const auto fail = [&result] {
        result = Token::MakeInvalid();
        return false;
    };
    // Back to the enclosing level, which receives this level's value.
    const auto closeLevel = [&]() -> bool {
        if (!TDL_CHECK_AS_IN(result != nullptr, "res", "Eval")) return false;
        if (saved.empty()) return fail();
        level = std::move(saved.back());
        saved.pop_back();
        level.values.push_back(result);
        return true;
    };
    const auto openLevel = [&] {
        saved.push_back(std::move(level));
        level = Level();
    };

    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        Token& t = *tokens[i];
        switch (t.type) {
            case TokenType::RPAREN:
                if (!EvalOp(result, level.ops, level.values)) return fail();
                if (!closeLevel()) return false;
                continue;
            case TokenType::LPAREN:
                if (i > 0 && tokens[i - 1]->type == TokenType::IDENTIFIER && !level.values.empty()) {
                    // A call: the name moves into the new level as its first value.
                    level.values.pop_back();
                    openLevel();
                    tokens[i - 1]->type = TokenType::FUNCTION;
                    level.values.push_back(tokens[i - 1]->Clone());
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
                if (container && container->type == TokenType::IDENTIFIER) container = EvalIdentifier(container->literal, false);
                if (!container || !IsContainer(container->type)) return fail();
                openLevel();
                level.values.push_back(std::move(container));
                continue;
            }
            case TokenType::COMMA:
                level.ops.push_back(t);
                continue;
            default:
                break;
        }
        if (IsPrefixCandidate(t.type) && i + 1 < n &&
            (level.values.empty() ||
             (level.values.size() == 1 && level.values.front()->type == TokenType::FUNCTION) ||
             (i > 0 && (IsOperator(tokens[i - 1]->type) || tokens[i - 1]->type == TokenType::COMMA)))) {
            t.type = PrefixOf(t.type);
            level.ops.push_back(t);
        } else if (!IsOperator(t.type)) {
            level.values.push_back(t.Clone());
        } else if (t.type == TokenType::AND) {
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

bool VarParser::EvalOp(TokenPtr& result, std::deque<Token>& opsIn, Values& valuesIn) {
    result = Token::MakeInvalid();
    for (const TokenPtr& v : valuesIn) {
        if (!TDL_CHECK_AS_IN(v != nullptr, "val", "EvalOp")) return false;
    }
    Values values = std::move(valuesIn);
    std::deque<Token> ops = std::move(opsIn);
    valuesIn.clear();
    opsIn.clear();

    tstring fname;
    Values args;
    if (!values.empty() && values.front()->type == TokenType::FUNCTION) {
        fname = values.front()->literal;
        values.pop_front();
    }
    const auto resolve = [this](TokenPtr& v) {
        if (v->type == TokenType::IDENTIFIER) v = EvalIdentifier(v->literal, false);
    };

    if (ops.empty()) {
        if (!fname.empty()) return EvalFunctionOp(result, fname, std::move(values));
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

    while (!ops.empty()) {
        const Token op = ops.front();
        ops.pop_front();
        if (op.type == TokenType::COMMA) {
            if (values.empty()) return false;
            args.push_back(values.front());
            values.pop_front();
        } else if (!IsPrefixOp(op.type)) {
            if (values.size() < 2) {
                LogOrPrint(tstring(L"invalid expression: lack of values"), LOG_INFO);
                return false;
            }
            TokenPtr lhs = values[0];
            TokenPtr rhs = values[1];
            values.pop_front();
            values.pop_front();
            resolve(lhs);
            resolve(rhs);
            if (!ops.empty() && IsPrefixOp(ops.front().type)) {
                const Token prefix = ops.front();
                ops.pop_front();
                if (!EvalPrefixOp(result, prefix, rhs)) return false;
                rhs = result;
            }
            if (!EvalInfixOp(result, lhs, op, rhs)) return false;
            values.push_front(result);
        } else {
            if (values.empty()) return false;
            TokenPtr rhs = values.front();
            values.pop_front();
            resolve(rhs);
            if (!EvalPrefixOp(result, op, rhs)) return false;
            values.push_front(result);
        }
    }
    if (values.size() != 1) return false;
    if (fname.empty()) {
        result = values.front();
        return true;
    }
    args.push_back(values.front());
    return EvalFunctionOp(result, fname, std::move(args));
}

}  // namespace tdl::Calc
