#pragma once

#include <memory>
#include <unordered_map>

#include "88.Managers/VarParserMgr/Token.h"

namespace tdl::Calc {

// A hash-map value: type HASH_MAP, text "HASH_MAP". Iteration order means nothing.
struct HashMapToken : Token {
    std::unordered_map<tstring, std::shared_ptr<Token>> entries;

    HashMapToken() : Token(TokenType::HASH_MAP, tstring(L"HASH_MAP")) { entries.max_load_factor(1.0f); }

    // The entry a key token names: a string's text without its quotes, a number's text
    // form ("3", "1.500000"), so that a number key reaches the entry its digits name.
    // The index operator and the hash-map functions take keys through this.
    static tstring KeyText(const Token& key);

    std::unique_ptr<Token> Clone() const override;
    bool Equals(const Token& other) const override;
};

}  // namespace tdl::Calc
