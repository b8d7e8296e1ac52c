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

// A well-formed token list compiled once into a flat run of steps, so that evaluating it
// again needs no reading of tokens and no walk of its shape: one loop runs the steps over a
// few registers (operands). It holds token positions, never values, so variables are still
// read at each evaluation. Only lists whose every token has its plain meaning compile:
// operands joined by infix operators, one prefix before an operand, closed groups, calls
// whose arguments are separated by single commas, and indexes holding one operand.
// Everything else (stray brackets, commas in groups, doubled prefixes, a value where an
// operator belongs) is left to the evaluator's reading of the tokens, whose answers to such
// texts are kept exactly as they are.
//
// The steps come in the order the evaluator takes them: a chain's groups, calls and indexes
// are worked out (each into a register of its own) before the chain's operands are read,
// and a chain after a "&&" only once the chains before it are true: a false one skips the
// right operand of the "&&", and the rest of the chain applies to that false.
class CompiledExpression {
public:
    // Where a step's operand comes from.
    enum class Source : std::uint8_t {
        Literal,   // a token of the list that is not a name
        Name,      // a name of the list, read where it stands
        Register,  // a worked-out value, moved out of its register
        Here,      // the worked-out value already in the step's own register
    };

    enum class Code : std::uint8_t {
        // target = the operand, resolved; then its prefix, if any.
        Head,
        // A Head whose operand, a worked-out value without a prefix, is already in target:
        // it is only resolved.
        Resolve,
        // target = target `op` the operand (resolved, with its prefix): the names read
        // meanwhile pin the target first when the read runs other code.
        Apply,
        // The target, the chains of a group or an argument before a "&&", must be a
        // boolean. False is the value of the "&&": the run goes on at step `from`, past the
        // working out of its right operand, and its And step leaves the false as it is.
        // Anything else fails the evaluation.
        AndTest,
        // An Apply of "&&", after its AndTest: a false target stays as it is, its operand
        // unread.
        And,
        // target = the operand, resolved, which must be a container.
        Container,
        // target = the container in register `other` [the operand, resolved].
        Index,
        // target = the function named by token `from` called with the values of the `other`
        // Argument steps that follow.
        Call,
        // One of a call's arguments: a literal handed as a copy, a name read by the call
        // itself once every argument is in, or a worked-out value.
        Argument,
    };

    struct Step {
        Code code = Code::Head;
        Source source = Source::Literal;
        // Head: the value may be referred to where its variable holds it, and is kept past
        // its chain, so it takes a share. Container: the inside of the brackets runs code,
        // so the container takes a share first. Call: the function takes names unread.
        bool flag = false;
        // Head and Apply: the operand's prefix operator.
        bool prefixed = false;
        TokenType prefix = TokenType::PREFIX_PLUS;
        TokenType op = TokenType::PLUS;
        std::uint16_t target = 0;
        std::uint16_t other = 0;
        // The token of a Literal or Name, the register of a Register; for an AndTest, the
        // step after the working out of the right operand.
        std::uint32_t from = 0;
    };

    // The compiled form of a token list, or none when it is not well formed (or names more
    // registers, or passes a call more arguments, than a step can count).
    static std::optional<CompiledExpression> Compile(const std::vector<std::shared_ptr<Token>>& tokens);

    const std::vector<Step>& Steps() const { return _steps; }
    // The registers a run uses; the value ends in register 0.
    std::uint16_t Registers() const { return _registers; }

private:
    std::vector<Step> _steps;
    std::uint16_t _registers = 1;
};

}  // namespace tdl::Calc
