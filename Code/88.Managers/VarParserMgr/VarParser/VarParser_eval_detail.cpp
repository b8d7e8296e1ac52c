#include <cmath>
#include <cstdint>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"

namespace tdl::Calc {

namespace {

using TokenPtr = VarParser::TokenPtr;

TokenPtr Number(TokenType type, double v) { return std::make_shared<Token>(type, v); }

TokenPtr Bool(bool b) { return std::make_shared<Token>(b); }

// The equality of "==" and "!=": numbers by value across INTEGER and FLOAT, everything
// else by type and text. Lists and hash maps are never looked into, so any two lists are
// equal; scripts compare contents with their own loops.
bool OperatorEquals(const Token& a, const Token& b) {
    if (a.IsNumber() && b.IsNumber()) return a.number == b.number;
    return a.type == b.type && a.literal == b.literal;
}

// Shift counts use their low five bits; the shift itself is done unsigned so that every
// count is defined, with an arithmetic shift for ">>".
std::int32_t Shift(std::int32_t value, std::int32_t count, bool left) {
    const auto bits = static_cast<unsigned>(count) & 31u;
    if (left) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << bits);
    return value >> bits;
}

}  // namespace

bool VarParser::EvalInfixOp(TokenPtr& result, const TokenPtr& lhs_, const Token& op, const TokenPtr& rhs_) {
    if (!TDL_CHECK(lhs_ && rhs_)) return false;
    const Token& lhs = *lhs_;
    const Token& rhs = *rhs_;
    const bool numbers = lhs.IsNumber() && rhs.IsNumber();
    const bool integers = lhs.type == TokenType::INTEGER && rhs.type == TokenType::INTEGER;
    const bool bools = lhs.IsBool() && rhs.IsBool();
    const TokenType numberType = Token::ResultNumberType(lhs, rhs);
    const double a = lhs.number;
    const double b = rhs.number;
    const std::int32_t ia = NHelper::doubleToInt32(a);
    const std::int32_t ib = NHelper::doubleToInt32(b);

    switch (op.type) {
        case TokenType::PLUS:
            if (numbers) {
                result = Number(numberType, a + b);
                return true;
            }
            if (lhs.type == TokenType::STRING && rhs.type == TokenType::STRING) {
                // The left closing quote and the right opening quote are dropped as they are.
                const tstring left = lhs.literal.empty() ? tstring() : lhs.literal.substr(0, lhs.literal.size() - 1);
                const tstring right = rhs.literal.empty() ? tstring() : rhs.literal.substr(1);
                result = std::make_shared<Token>(TokenType::STRING, left + right);
                return true;
            }
            return false;
        case TokenType::MINUS:
            if (!numbers) return false;
            result = Number(numberType, a - b);
            return true;
        case TokenType::MULTIPLY:
            if (!numbers) return false;
            result = Number(numberType, a * b);
            return true;
        case TokenType::DIVIDE:
            if (!numbers) return false;
            result = Number(numberType, a / b);
            return true;
        case TokenType::MODULO:
            if (!numbers) return false;
            result = Number(numberType, std::fmod(a, b));
            return true;
        case TokenType::LESS:
            if (!numbers) return false;
            result = Bool(a < b);
            return true;
        case TokenType::GREATER:
            if (!numbers) return false;
            result = Bool(a > b);
            return true;
        case TokenType::LESS_EQUAL:
            if (!numbers) return false;
            result = Bool(a <= b);
            return true;
        case TokenType::GREATER_EQUAL:
            if (!numbers) return false;
            result = Bool(a >= b);
            return true;
        case TokenType::POWER:
            if (!numbers) return false;
            result = Number(TokenType::INTEGER, std::pow(a, b));
            return true;
        case TokenType::BIT_OR:
            if (!integers) return false;
            result = Number(TokenType::INTEGER, ia | ib);
            return true;
        case TokenType::BIT_AND:
            if (!integers) return false;
            result = Number(TokenType::INTEGER, ia & ib);
            return true;
        case TokenType::SHIFT_LEFT:
            if (!integers) return false;
            result = Number(TokenType::INTEGER, Shift(ia, ib, true));
            return true;
        case TokenType::SHIFT_RIGHT:
            if (!integers) return false;
            result = Number(TokenType::INTEGER, Shift(ia, ib, false));
            return true;
        case TokenType::OR:
            if (!bools) return false;
            result = Bool(lhs.type == TokenType::BTRUE || rhs.type == TokenType::BTRUE);
            return true;
        case TokenType::AND:
            if (!bools) return false;
            result = Bool(lhs.type == TokenType::BTRUE && rhs.type == TokenType::BTRUE);
            return true;
        case TokenType::EQUAL: result = Bool(OperatorEquals(lhs, rhs)); return true;
        case TokenType::NOT_EQUAL: result = Bool(!OperatorEquals(lhs, rhs)); return true;
        default: return false;
    }
}

bool VarParser::EvalPrefixOp(TokenPtr& result, const Token& op, const TokenPtr& val_) {
    if (!TDL_CHECK_AS(val_ != nullptr, "val_")) return false;
    const Token& val = *val_;
    switch (op.type) {
        case TokenType::PREFIX_PLUS:
            if (!val.IsNumber()) return false;
            result = val.Clone();
            return true;
        case TokenType::PREFIX_MINUS:
            if (!val.IsNumber()) return false;
            result = Number(val.type, val.number * -1.0);
            return true;
        case TokenType::PREFIX_NOT:
            if (!val.IsBool()) return false;
            result = Bool(val.type == TokenType::BFALSE);
            return true;
        default: return true;
    }
}

bool VarParser::EvalFunctionOp(TokenPtr& result, const tstring& fname, Values&& args) {
    result = _owner.getFunctionEval(fname, std::move(args));
    if (!TDL_CHECK_AS(result != nullptr, "res")) return false;
    return result->type != TokenType::UNDEFINED && result->type != TokenType::INVALID;
}

VarParser::TokenPtr VarParser::EvalIdentifier(const tstring& name, bool write) {
    TokenPtr value = _owner.getVariableValue(name, write);
    if (value->type == TokenType::UNDEFINED) PushError(fmt::format(L"identifier: '{}' is undefined.", name));
    return value;
}

bool VarParser::EvalIndexOp(TokenPtr& result, Operands&& valuesIn) {
    const Operands values = std::move(valuesIn);
    if (values.size() != 2 || !values[0] || !values[1] || !IsContainer(values[0]->type)) return false;
    TokenPtr index = values[1];
    if (index->type == TokenType::IDENTIFIER) index = EvalIdentifier(index->literal, false);

    if (const auto* list = dynamic_cast<const ListToken*>(values[0].get())) {
        if (!index->IsNumber()) return false;
        // In 64 bits, so that no count or index wraps into another element.
        const std::int64_t i = NHelper::doubleToInt32(index->number);
        const auto count = static_cast<std::int64_t>(list->elements.size());
        if (i >= 0 && i < count) {
            result = list->elements[static_cast<std::size_t>(i)];
            return result != nullptr;
        }
        if (count > 0) {
            PushError(fmt::format(L"index: '{}' out of range: [0, {}]", i, count - 1));
        } else {
            PushError(fmt::format(L"index: '{}' out of range. list empty", i));
        }
        return false;
    }
    if (const auto* map = dynamic_cast<const HashMapToken*>(values[0].get())) {
        if (!index->IsStringOrNumber()) return false;
        const auto found = map->entries.find(HashMapToken::KeyText(*index));
        result = found != map->entries.end() && found->second ? found->second : Token::MakeUndefined();
        return true;
    }
    return false;
}

}  // namespace tdl::Calc
