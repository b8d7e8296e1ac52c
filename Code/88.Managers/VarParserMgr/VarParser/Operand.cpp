#include "88.Managers/VarParserMgr/VarParser/Operand.h"

#include <typeinfo>
#include <utility>

namespace tdl::Calc {

namespace {
const tstring kNone;

const Token& BoolToken(bool value) {
    static const Token yes(true);
    static const Token no(false);
    return value ? yes : no;
}
}  // namespace

const tstring& Operand::InlineLiteral() const {
    return IsBool() ? BoolToken(_type == TokenType::BTRUE).literal : kNone;
}

std::shared_ptr<Token> Operand::Release(TokenRecycler& tokens) const& {
    if (_share) return _share;
    if (_held) return *_held;
    // Two branches: one conditional expression would copy the boolean token into a temporary.
    if (!_token && IsBool()) return tokens.Copy(BoolToken(_type == TokenType::BTRUE));
    if (!_token) {
        // Set field by field: a whole token copied over it would copy an empty text too.
        std::shared_ptr<Token> number = tokens.Take();
        number->type = _type;
        number->number = _number;
        number->literal.clear();
        return number;
    }
    std::shared_ptr<Token> copy =
        typeid(*_token) == typeid(Token) ? tokens.Copy(*_token) : std::shared_ptr<Token>(_token->Clone());
    copy->type = _type;
    return copy;
}

}  // namespace tdl::Calc
