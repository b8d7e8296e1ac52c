#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

#include "88.Managers/VarParserMgr/Token.h"

namespace tdl::Calc {

// Tokens for the values the evaluator hands out, used again once nobody holds them. Most
// results are read and dropped at once by their caller, and a new token for each cost one
// allocation or two (a string's text) per evaluation. A token is only taken again while the
// recycler holds its last share, so a value kept anywhere (a variable, a list, a caller's
// pointer) is never touched; a kept one simply leaves the recycler when its slot is needed.
// Every evaluation hands out a result, so the usual case (the last token handed out is free
// again) is settled inline.
class TokenRecycler {
public:
    // A plain token that nobody else holds, its old value still in it: the caller sets every
    // field. Its text keeps its storage.
    std::shared_ptr<Token> Take() {
        const std::shared_ptr<Token>& slot = _slots[_next];
        return Reusable(slot) ? slot : TakeElsewhere();
    }
    // A token of its own with the value of a plain (not list or hash map) token.
    std::shared_ptr<Token> Copy(const Token& value);
    // A token of its own of `type` holding `number`, with an empty text: a computed number.
    std::shared_ptr<Token> Plain(TokenType type, double number) {
        std::shared_ptr<Token> token = Take();
        token->type = type;
        token->number = number;
        token->literal.clear();
        return token;
    }
    // A boolean token of its own, as Token(value) makes it. Each value has a token of its
    // own kept apart, whose text is most often still its boolean text and is written over
    // in place.
    std::shared_ptr<Token> Bool(bool value) {
        return value ? KeptBool(TokenType::BTRUE, Token::kTrueText) : KeptBool(TokenType::BFALSE, Token::kFalseText);
    }

private:
    static constexpr std::size_t kSlots = 8;
    // A text longer than this is not kept for reuse, so that one long string does not stay
    // in memory for the rest of the run.
    static constexpr std::size_t kKeptTextCapacity = 256;

    static bool Reusable(const std::shared_ptr<Token>& slot) {
        return slot && slot.use_count() == 1 && slot->literal.capacity() <= kKeptTextCapacity;
    }
    // Bool for one value: its text's size is known here, so the text is written without a
    // call.
    template <std::size_t N>
    std::shared_ptr<Token> KeptBool(TokenType type, const wchar_t (&text)[N]) {
        const bool value = type == TokenType::BTRUE;
        const std::shared_ptr<Token>& kept = _bools[value ? 1 : 0];
        if (!Reusable(kept) || kept->literal.size() != N - 1) return BoolElsewhere(value);
        Token& token = *kept;
        token.type = type;
        token.number = 0.0;
        std::copy_n(text, N - 1, token.literal.data());
        return kept;
    }
    // Take when the next slot's token is held elsewhere, or has none yet.
    std::shared_ptr<Token> TakeElsewhere();
    // Bool when the value's own token is held elsewhere, or its text was changed.
    std::shared_ptr<Token> BoolElsewhere(bool value);

    std::array<std::shared_ptr<Token>, kSlots> _slots;
    std::size_t _next = 0;
    // The boolean results' own tokens, false first.
    std::array<std::shared_ptr<Token>, 2> _bools;
};

}  // namespace tdl::Calc
