#pragma once

#include <memory>
#include <utility>

#include "88.Managers/VarParserMgr/Token.h"
#include "88.Managers/VarParserMgr/VarParser/TokenRecycler.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/tstring.h"

namespace tdl::Calc {

// One operand or intermediate result of an evaluation. Numbers and booleans the operators
// compute are held inline, so a step allocates nothing; other values are tokens. A token of
// the list being evaluated is only borrowed (the evaluation keeps the list alive) and is
// copied where it leaves the evaluation, as the list's own tokens are never handed out.
class Operand {
public:
    static Operand Bool(bool value) {
        Operand operand;
        operand.SetBool(value);
        return operand;
    }
    // Becomes a computed number or boolean in place: an operator's result written over an
    // operand needs no temporary moved over it.
    void SetNumber(TokenType type, double value) {
        _type = type;
        _number = type == TokenType::INTEGER ? NHelper::doubleToInt32(value) : value;
        Drop();
    }
    void SetBool(bool value) {
        _type = value ? TokenType::BTRUE : TokenType::BFALSE;
        Drop();
    }
    // A token of the evaluated list, read as `type` (a called name reads as FUNCTION).
    static Operand Borrowed(const Token& token, TokenType type) {
        Operand operand;
        operand.Borrow(token, type);
        return operand;
    }
    // Becomes a borrowed token in place: the compiled form loads every operand this way.
    void Borrow(const Token& token, TokenType type) {
        _type = type;
        _number = token.number;
        _token = &token;
        _held = nullptr;
        if (_share) DropShare();
    }
    // Becomes a variable's own value without a share of it: a read changes no count, while
    // nothing that could change the variable runs before the value is used or pinned.
    void Refer(const std::shared_ptr<Token>& held) {
        _type = held->type;
        _number = held->number;
        _token = held.get();
        _held = &held;
        if (_share) DropShare();
    }
    // A referred value takes its share, so that it stays whatever runs next.
    void Pin() {
        if (!_held) return;
        _share = *_held;
        _held = nullptr;
    }
    // A value the evaluation holds a share of (a variable's own token, a result).
    static Operand Shared(std::shared_ptr<Token> token) {
        Operand operand;
        operand.Share(std::move(token));
        return operand;
    }
    // Becomes a shared value in place, without a temporary operand moved over this one:
    // every variable read passes here.
    void Share(std::shared_ptr<Token>&& token) {
        _type = token->type;
        _number = token->number;
        _token = token.get();
        _share = std::move(token);
        _held = nullptr;
    }

    TokenType Type() const { return _type; }
    double Value() const { return _number; }
    bool IsNumber() const { return IsNumberType(_type); }
    bool IsBool() const { return IsBoolToken(_type); }
    // The token's text; "true"/"false" for an inline boolean, empty for an inline number.
    const tstring& Literal() const { return _token ? _token->literal : InlineLiteral(); }
    // The token behind the value; null for an inline one.
    const Token* Get() const { return _token; }
    // A token of the evaluated list, not a value the evaluation read or computed.
    bool IsBorrowed() const { return _token && !_share && !_held; }

    // The value as a token of its own: the shared (or referred) token itself, a copy of a
    // borrowed one, a token from `tokens` for an inline one. An operand about to go hands
    // its share over.
    std::shared_ptr<Token> Release(TokenRecycler& tokens) const& {
        if (_share) return _share;
        if (_held) return *_held;
        if (_token) return CopyOut(tokens);
        return IsBool() ? tokens.Bool(_type == TokenType::BTRUE) : tokens.Plain(_type, _number);
    }
    std::shared_ptr<Token> Release(TokenRecycler& tokens) && {
        return _share ? std::move(_share) : std::as_const(*this).Release(tokens);
    }

private:
    const tstring& InlineLiteral() const;
    // Release of a borrowed token: a copy of it, with the type it is read as.
    std::shared_ptr<Token> CopyOut(TokenRecycler& tokens) const;
    // An operand written over (a loaded operand, an operator's result) most often holds no
    // share: letting one go is kept out of the evaluation's code.
    void Drop() {
        _token = nullptr;
        _held = nullptr;
        if (_share) DropShare();
    }
    [[gnu::noinline]] void DropShare();

    TokenType _type = TokenType::INVALID;
    double _number = 0.0;
    const Token* _token = nullptr;
    std::shared_ptr<Token> _share;
    // The variable's pointer to a referred value; null otherwise.
    const std::shared_ptr<Token>* _held = nullptr;
};

}  // namespace tdl::Calc
