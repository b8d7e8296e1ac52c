/*
 * Copies and compares list values element by element, in order, recursing into nested values; a
 * null element stays null and equals only null.
 */
#include "88.Managers/VarParserMgr/ListToken.h"

#include "88.Managers/VarParserMgr/SharedText.h"

namespace tdl::Calc {

std::unique_ptr<Token> ListToken::Clone() const {
    auto copy = std::make_unique<ListToken>();
    copy->number = number;
    copy->level = level;
    // CopyOfValue shares a long text and copies the rest, so changing the copy's elements leaves
    // this list as it was.
    for (const auto& element : elements) copy->elements.push_back(element ? CopyOfValue(element) : nullptr);
    return copy;
}

bool ListToken::Equals(const Token& other) const {
    if (!Token::Equals(other)) return false;
    const auto* list = dynamic_cast<const ListToken*>(&other);
    if (!list || list->elements.size() != elements.size()) return false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& a = elements[i];
        const auto& b = list->elements[i];
        if (!a || !b) {
            if (a != b) return false;
            continue;
        }
        if (!a->Equals(*b)) return false;
    }
    return true;
}

}  // namespace tdl::Calc
