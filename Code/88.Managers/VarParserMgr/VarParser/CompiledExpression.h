#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "88.Managers/VarParserMgr/Token.h"

namespace tdl::Calc {

// The prefix code a "+", "-" or "!" becomes in prefix position.
constexpr TokenType PrefixOf(TokenType t) {
    switch (t) {
        case TokenType::PLUS: return TokenType::PREFIX_PLUS;
        case TokenType::MINUS: return TokenType::PREFIX_MINUS;
        default: return TokenType::PREFIX_NOT;
    }
}

// The shape of a well-formed token list, worked out once so that evaluating it again needs
// no reading of tokens: which operands each group, call and index holds and which operators
// join them. It holds token positions, never values, so variables are still read at each
// evaluation. Only lists whose every token has its plain meaning compile: operands joined
// by infix operators, one prefix before an operand, closed groups, calls whose arguments
// are separated by single commas, "&&" outside calls, and indexes holding one operand.
// Everything else (stray brackets, commas in groups, doubled prefixes, a value where an
// operator belongs) is left to the evaluator's reading of the tokens, whose answers to such
// texts are kept exactly as they are.
class CompiledExpression {
public:
    enum class ItemKind : std::uint8_t { Operand, Group, Call, Index };

    // An operand, a group (level), a call (name token and level) or an index (the item
    // indexed and the item inside the brackets).
    struct Item {
        ItemKind kind = ItemKind::Operand;
        std::uint32_t token = 0;
        std::uint32_t level = 0;
        std::uint32_t base = 0;
        std::uint32_t index = 0;
    };

    // An item with the operator that joins it to what stands before it (none for the first
    // of a chain) and its prefix operator, if any.
    struct Link {
        std::optional<TokenType> op;
        std::optional<TokenType> prefix;
        std::uint32_t item = 0;
        // The token of an item that is an operand of the list, read where it stands; none
        // for a group, call or index, which is worked out first.
        std::optional<std::uint32_t> operand;
    };

    // Items joined by operators; `worked` when any of them is a group, call or index, which
    // is worked out before the chain's operands are read.
    struct Chain {
        std::vector<Link> links;
        bool worked = false;
    };

    // A group's chains are joined by "&&" (each later chain starts with that operator); a
    // call's chains are its arguments.
    struct Level {
        bool call = false;
        std::vector<Chain> chains;
    };

    // The compiled form of a token list, or none when it is not well formed.
    static std::optional<CompiledExpression> Compile(const std::vector<std::shared_ptr<Token>>& tokens);

    const Level& Top() const { return _levels.front(); }
    const Level& LevelAt(std::uint32_t i) const { return _levels[i]; }
    const Item& ItemAt(std::uint32_t i) const { return _items[i]; }

private:
    class Reader;

    std::vector<Level> _levels;
    std::vector<Item> _items;
};

}  // namespace tdl::Calc
