#pragma once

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
class TokenRecycler {
public:
    // A plain token that nobody else holds, its old value still in it: the caller sets every
    // field. Its text keeps its storage.
    std::shared_ptr<Token> Take();
    // A token of its own with the value of a plain (not list or hash map) token.
    std::shared_ptr<Token> Copy(const Token& value);

private:
    static constexpr std::size_t kSlots = 8;
    // A text longer than this is not kept for reuse, so that one long string does not stay
    // in memory for the rest of the run.
    static constexpr std::size_t kKeptTextCapacity = 256;

    std::array<std::shared_ptr<Token>, kSlots> _slots;
    std::size_t _next = 0;
};

}  // namespace tdl::Calc
