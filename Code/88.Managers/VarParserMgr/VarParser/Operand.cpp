/*
 * Supplies the text of values that have no token and turns a borrowed token into one the caller
 * may keep.
 */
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

void Operand::DropShare() { _share.reset(); }

std::shared_ptr<Token> Operand::CopyOut(TokenRecycler& tokens) const {
    // Copying into a recycled plain Token would slice a derived one, so those are cloned.
    std::shared_ptr<Token> copy =
        typeid(*_token) == typeid(Token) ? tokens.Copy(*_token) : std::shared_ptr<Token>(_token->Clone());
    copy->type = _type;
    return copy;
}

}  // namespace tdl::Calc
