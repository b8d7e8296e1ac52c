#pragma once

#include <memory>
#include <vector>

#include "88.Managers/VarParserMgr/Token.h"
#include "90.Utility/tstring.h"

namespace tdl::Calc {

// String values of {{...}} groups that are about to be evaluated again as part of a larger
// expression. Each stands in the text as one placeholder character, which the tokeniser
// turns back into a copy of the value, so a string that came from a variable, a file or the
// player is read as that string and never as expression text. Placeholders are characters
// of a private-use plane; anywhere the text is shown they are written as the value's text.
class Splices {
public:
    // The placeholder text for a value.
    tstring Add(std::shared_ptr<Token> value);
    // The value a character stands for, or null.
    const Token* Find(wchar_t c) const;
    // The text with each placeholder replaced by its value's text; the text as it is when
    // that would grow it past the bound (ValueBounds::GrowthFits, logged).
    tstring Restore(const tstring& text) const;
    // The text with each placeholder written "{{...}}", as a message shows it.
    tstring Marked(const tstring& text) const;
    bool Empty() const { return _values.empty(); }

private:
    static constexpr wchar_t kFirst = 0xF0000;
    static constexpr std::size_t kCapacity = 0xFFFE;
    std::vector<std::shared_ptr<Token>> _values;
};

}  // namespace tdl::Calc
