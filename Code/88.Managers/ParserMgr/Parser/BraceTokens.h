#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "90.Utility/tstring.h"

namespace tdl {

class BraceGroups;

// The tokens of a command with {{...}} groups, worked out once from where its braces stand,
// for a command whose every group stands alone between blanks (as in "add {{a}} {{b + 1}}").
// Its expanded text then splits into the literal tokens as written and one token per group
// value, with no tokenizer pass over every reading. A value the tokenizer would split
// otherwise (empty, holding a blank or a quote, or opening a comment) makes the split fail,
// and the caller tokenizes the text as usual.
class BraceTokens {
public:
    // Nothing when some group shares its token with other characters, a group nests, or
    // the text has no group.
    static std::optional<BraceTokens> Of(std::wstring_view text, const BraceGroups& groups);

    // The tokens of `expanded` (the text the groups expanded into, each value in place of
    // its group), replacing the content of `tokens`, whose strings keep their room. False
    // when a value does not fit: `tokens` then holds no meaningful split.
    bool Split(std::wstring_view expanded, std::vector<tstring>& tokens) const;
    // Whether the tokens joined with single blanks give the expanded text back.
    bool Rejoins() const { return _rejoins; }

private:
    struct Token {
        tstring literal;     // a token as written, when it is no group
        bool group = false;  // the next group's value
    };
    std::vector<Token> _tokens;
    // The literal characters before each group, counted from the end of the one before,
    // and after the last group.
    std::vector<std::size_t> _literalBefore;
    std::size_t _literalAfter = 0;
    bool _rejoins = false;
};

}  // namespace tdl
