#pragma once

#include <deque>
#include <memory>

#include "88.Managers/VarParserMgr/Token.h"

namespace tdl::Calc {

// A list value: type LIST, text "LIST"; element 0 is the first.
struct ListToken : Token {
    std::deque<std::shared_ptr<Token>> elements;

    ListToken() : Token(TokenType::LIST, tstring(L"LIST")) {}

    std::unique_ptr<Token> Clone() const override;
    bool Equals(const Token& other) const override;
};

}  // namespace tdl::Calc
