#include <algorithm>
#include <iterator>
#include <utility>

#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "90.Utility/Log/Log.h"

namespace tdl::Calc {

namespace {

// The placeholder result of a step that has not produced its value yet, and of a failed
// step. It never leaves the evaluator: a failure hands out a new INVALID token.
Operand Pending() { return Operand(); }

// The shapes an expression may not take.
constexpr wchar_t kOneIndex[] =
    L"an index holds one value between '[' and ']': write an expression there in parentheses, as in hand[(i + 1)]";
constexpr wchar_t kNoOperator[] = L"two values with no operator between them";

// The position of the ")" or "]" that closes the level token `from` stands in, or the end
// of the list when that level is the whole expression.
std::size_t EndOfLevel(const std::vector<TokenType>& types, std::size_t from) {
    std::size_t depth = 0;
    for (std::size_t i = from; i < types.size(); ++i) {
        const TokenType type = types[i];
        if (type == TokenType::LPAREN || type == TokenType::LBRACKET) {
            ++depth;
        } else if (type == TokenType::RPAREN || type == TokenType::RBRACKET) {
            if (depth == 0) return i;
            --depth;
        }
    }
    return types.size();
}

// The position of the first token from `from` on that is no "+", "-" or "!".
std::size_t PastPrefixes(const std::vector<TokenType>& types, std::size_t from) {
    while (from < types.size() && IsPrefixCandidate(types[from])) ++from;
    return from;
}

// Whether a value (a token, a group or a call) starts at `at`.
bool ValueStartsAt(const std::vector<TokenType>& types, std::size_t at) {
    if (at >= types.size()) return false;
    const TokenType type = types[at];
    return !IsOperator(type) && type != TokenType::COMMA && type != TokenType::RPAREN && type != TokenType::LBRACKET &&
           type != TokenType::RBRACKET;
}

// The position just past the operand that starts at `from`: its prefixes, its value (a
// token, a group or a call) and the indexes after it. Only the prefixes when no value
// follows them.
std::size_t EndOfOperand(const std::vector<TokenType>& types, std::size_t from) {
    const std::size_t n = types.size();
    std::size_t i = PastPrefixes(types, from);
    if (!ValueStartsAt(types, i)) return i;
    const TokenType type = types[i];
    if (type == TokenType::LPAREN) {
        i = EndOfLevel(types, i + 1) + 1;
    } else if (type == TokenType::IDENTIFIER && i + 1 < n && types[i + 1] == TokenType::LPAREN) {
        i = EndOfLevel(types, i + 2) + 1;
    } else {
        ++i;
    }
    while (i < n && types[i] == TokenType::LBRACKET) i = EndOfLevel(types, i + 1) + 1;
    return std::min(i, n);
}

// A kept item with its storage, or a new one.
template <class T>
T TakeSpare(std::vector<T>& spares) {
    if (spares.empty()) return T();
    T item = std::move(spares.back());
    spares.pop_back();
    return item;
}

}  // namespace

void VarParser::ReturnLevel(Level&& level) {
    level.values.clear();
    level.ops.clear();
    level.firstValue = 0;
    level.firstOp = 0;
    level.index = false;
    _spareLevels.push_back(std::move(level));
}

VarParser::Values VarParser::TakeArgs() { return TakeSpare(_spareArgs); }

void VarParser::ReturnScratch(Scratch&& scratch) {
    scratch.types.clear();
    scratch.saved.clear();
    _spareScratch.push_back(std::move(scratch));
}

void VarParser::Resolve(Operand& value) {
    if (value.Type() == TokenType::IDENTIFIER) value.Share(EvalIdentifier(value.Literal(), false));
}

bool VarParser::Eval(TokenPtr& resultOut, const std::vector<TokenPtr>& tokens) {
    Operand result = Pending();
    // The result leaves as a token of its own; a failure as a new INVALID token.
    struct Hand {
        TokenPtr& out;
        Operand& result;
        TokenRecycler& tokens;
        bool ok = false;
        ~Hand() { out = ok ? result.Release(tokens) : Token::MakeInvalid(); }
    } hand{resultOut, result, _tokens};
    // `level` is the innermost open group, `saved` the groups around it.
    Level level = TakeSpare(_spareLevels);
    Scratch scratch = TakeSpare(_spareScratch);
    std::vector<Level>& saved = scratch.saved;
    struct Release {
        VarParser& parser;
        Level& level;
        Scratch& scratch;
        ~Release() {
            parser.ReturnLevel(std::move(level));
            for (Level& l : scratch.saved) parser.ReturnLevel(std::move(l));
            parser.ReturnScratch(std::move(scratch));
        }
    } const release{*this, level, scratch};
    // A token's type as this evaluation reads it: "(" after a name makes the name a
    // FUNCTION, a "+", "-" or "!" in prefix position becomes a prefix code.
    std::vector<TokenType>& types = scratch.types;
    for (const TokenPtr& t : tokens) types.push_back(t ? t->type : TokenType::INVALID);

    // Back to the enclosing level, which receives this level's value.
    const auto closeLevel = [&]() -> bool {
        if (saved.empty()) return false;
        ReturnLevel(std::move(level));
        level = std::move(saved.back());
        saved.pop_back();
        level.values.push_back(std::move(result));
        return true;
    };
    const auto openLevel = [&] {
        saved.push_back(std::move(level));
        level = TakeSpare(_spareLevels);
    };

    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!tokens[i]) return false;
        const Token& t = *tokens[i];
        const TokenType type = types[i];
        switch (type) {
            case TokenType::RPAREN:
                if (!EvalOp(result, level.ops, level.values)) return false;
                if (!closeLevel()) {
                    PushMisplaced(L"')' without its '('");
                    return false;
                }
                continue;
            case TokenType::LPAREN:
                if (i > 0 && types[i - 1] == TokenType::IDENTIFIER && !level.values.empty()) {
                    // A call: the name moves into the new level as its first value.
                    level.values.pop_back();
                    openLevel();
                    types[i - 1] = TokenType::FUNCTION;
                    level.values.push_back(Operand::Borrowed(*tokens[i - 1], TokenType::FUNCTION));
                    level.firstValue = 1;
                } else {
                    openLevel();
                }
                continue;
            case TokenType::RBRACKET:
                if (saved.empty()) {
                    PushMisplaced(L"']' without its '['");
                    return false;
                }
                if (level.values.size() != 2) {
                    PushMisplaced(kOneIndex);
                    return false;
                }
                Resolve(level.values[1]);
                // A prefix belongs to the index: l[-1] is minus one, out of range as any index
                // below 0. Any other operator there has no value to take.
                for (const TokenType op : level.ops) {
                    if (IsPrefixOp(op) && !EvalPrefixOp(level.values[1], op, level.values[1])) return false;
                }
                level.ops.clear();
                if (!EvalIndexOp(result, level.values[0], level.values[1])) return false;
                level.values.clear();
                closeLevel();
                continue;
            case TokenType::LBRACKET: {
                if (level.values.empty()) {
                    PushMisplaced(L"'[' after no value: only a list or a hash map takes an index");
                    return false;
                }
                Operand container = std::move(level.values.back());
                level.values.pop_back();
                Resolve(container);
                if (!IsContainer(container.Type())) {
                    PushNoContainer(container);
                    return false;
                }
                openLevel();
                level.values.push_back(std::move(container));
                level.index = true;
                continue;
            }
            case TokenType::COMMA:
                level.ops.push_back(type);
                level.firstValue = level.values.size();
                level.firstOp = level.ops.size();
                continue;
            default: break;
        }
        // A prefix stands first in its level: a call's first argument and an index follow the
        // level's first value, the name called or the container indexed.
        if (IsPrefixCandidate(type) && i + 1 < n &&
            (level.values.empty() ||
             (level.values.size() == 1 && (level.index || level.values.front().Type() == TokenType::FUNCTION)) ||
             (i > 0 && (IsOperator(types[i - 1]) || types[i - 1] == TokenType::COMMA)))) {
            types[i] = PrefixOf(type);
            level.ops.push_back(types[i]);
        } else if (!IsOperator(type)) {
            level.values.push_back(Operand::Borrowed(t, type));
        } else if (type == TokenType::AND) {
            if (level.index) {
                PushMisplaced(kOneIndex);
                return false;
            }
            // The left side decides first: false is the value of the "&&" without its right
            // operand being read (so a name there need not exist), and the group reads on
            // from that false.
            if (!EvalLeftOfAnd(result, level)) return false;
            if (result.Type() == TokenType::BTRUE) {
                level.values.push_back(std::move(result));
                level.ops.push_back(type);
            } else if (result.Type() == TokenType::BFALSE) {
                // Unread, the right operand must still be there, as for any operator.
                if (!ValueStartsAt(types, PastPrefixes(types, i + 1))) {
                    RefuseLackOfValues(type);
                    return false;
                }
                level.values.push_back(Operand::Bool(false));
                i = EndOfOperand(types, i + 1) - 1;
            } else {
                PushRefusedLeftOfAnd(result);
                return false;
            }
        } else {
            level.ops.push_back(type);
        }
    }
    // Groups left open are dropped: an unclosed "(" gives the value of the innermost group.
    hand.ok = EvalOp(result, level.ops, level.values);
    return hand.ok;
}

bool VarParser::EvalLeftOfAnd(Operand& result, Level& level) {
    if (level.firstValue == 0 && level.firstOp == 0) return EvalOp(result, level.ops, level.values);
    // The operand being read is reduced on its own: the values and commas before it stay.
    Level left = TakeSpare(_spareLevels);
    const auto firstValue = static_cast<std::ptrdiff_t>(std::min(level.firstValue, level.values.size()));
    const auto firstOp = static_cast<std::ptrdiff_t>(std::min(level.firstOp, level.ops.size()));
    std::move(level.values.begin() + firstValue, level.values.end(), std::back_inserter(left.values));
    level.values.erase(level.values.begin() + firstValue, level.values.end());
    left.ops.assign(level.ops.begin() + firstOp, level.ops.end());
    level.ops.erase(level.ops.begin() + firstOp, level.ops.end());
    const bool ok = EvalOp(result, left.ops, left.values);
    ReturnLevel(std::move(left));
    return ok;
}

// Both lists are read in place and emptied at the end; a result goes back in front of the
// operands that remain, into the slot its last operand left.
bool VarParser::EvalOp(Operand& result, std::vector<TokenType>& ops, std::vector<Operand>& values) {
    result = Pending();
    struct Clear {
        std::vector<TokenType>& ops;
        std::vector<Operand>& values;
        ~Clear() {
            ops.clear();
            values.clear();
        }
    } const clear{ops, values};

    std::size_t vi = 0;  // the first value not yet used
    const bool call = !values.empty() && values.front().Type() == TokenType::FUNCTION;
    if (call) vi = 1;
    Values args = call ? TakeArgs() : Values();  // a call's arguments, gathered at its commas
    const auto callWith = [&](std::size_t first) {
        for (std::size_t k = first; k < values.size(); ++k) args.push_back(values[k].Release(_tokens));
        return EvalFunctionOp(result, values.front().Literal(), std::move(args));
    };
    const auto remaining = [&] { return values.size() - vi; };

    if (ops.empty()) {
        if (call) return callWith(1);
        if (values.empty()) {
            result = Operand::Shared(Token::MakeBlank());
            return true;
        }
        if (values.size() == 1) {
            result = std::move(values.front());
            Resolve(result);
            return true;
        }
        if (!(IsContainer(values.front().Type()) && values.size() >= 3))
            LogOrPrint(tstring(L"invalid expression: no ops, but 2+ values"), LOG_INFO);
        PushMisplaced(kNoOperator);
        return false;
    }

    for (std::size_t oi = 0; oi < ops.size(); ++oi) {
        const TokenType op = ops[oi];
        if (op == TokenType::COMMA) {
            if (remaining() == 0) {
                PushMisplaced(L"',' after no value");
                return false;
            }
            args.push_back(values[vi++].Release(_tokens));
        } else if (!IsPrefixOp(op)) {
            if (remaining() < 2) {
                RefuseLackOfValues(op);
                return false;
            }
            Operand lhs = std::move(values[vi]);
            Operand rhs = std::move(values[vi + 1]);
            vi += 1;
            Resolve(lhs);
            Resolve(rhs);
            if (oi + 1 < ops.size() && IsPrefixOp(ops[oi + 1])) {
                if (!EvalPrefixOp(result, ops[++oi], rhs)) return false;
                rhs = std::move(result);
            }
            if (!EvalInfixOp(result, lhs, op, rhs)) return false;
            values[vi] = std::move(result);
        } else {
            if (remaining() == 0) {
                PushLacksValue(op);
                return false;
            }
            Operand rhs = std::move(values[vi]);
            Resolve(rhs);
            if (!EvalPrefixOp(result, op, rhs)) return false;
            values[vi] = std::move(result);
        }
    }
    if (remaining() != 1) {
        PushMisplaced(kNoOperator);
        return false;
    }
    if (!call) {
        result = std::move(values[vi]);
        return true;
    }
    return callWith(vi);
}

}  // namespace tdl::Calc
