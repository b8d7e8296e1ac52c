#include "88.Managers/VarParserMgr/VarParser/TokenRecycler.h"

namespace tdl::Calc {

namespace {
std::shared_ptr<Token> Fresh() { return std::make_shared<Token>(TokenType::BLANK, tstring()); }
}  // namespace

std::shared_ptr<Token> TokenRecycler::TakeElsewhere() {
    for (std::size_t k = 0; k < kSlots; ++k) {
        std::shared_ptr<Token>& slot = _slots[(_next + k) % kSlots];
        if (slot && slot.use_count() > 1) continue;
        if (!Reusable(slot)) slot = Fresh();
        return slot;
    }
    // Every kept token is in use: the next slot lets go of its own and holds a new one.
    std::shared_ptr<Token>& slot = _slots[_next];
    _next = (_next + 1) % kSlots;
    slot = Fresh();
    return slot;
}

std::shared_ptr<Token> TokenRecycler::Copy(const Token& value) {
    std::shared_ptr<Token> token = Take();
    *token = value;
    return token;
}

std::shared_ptr<Token> TokenRecycler::BoolElsewhere(bool value) {
    std::shared_ptr<Token>& kept = _bools[value ? 1 : 0];
    // A token held elsewhere leaves for good; one whose text its last holder changed is set
    // whole again.
    if (!Reusable(kept)) {
        kept = std::make_shared<Token>(value);
        return kept;
    }
    kept->type = value ? TokenType::BTRUE : TokenType::BFALSE;
    kept->number = 0.0;
    kept->literal.assign(Token::BoolText(value));
    return kept;
}

}  // namespace tdl::Calc
