/*
 * Copies and compares hash-map values entry by entry, recursing into nested values, and turns a
 * key token into entry text; a null entry stays null and equals only null.
 */
#include "88.Managers/VarParserMgr/HashMapToken.h"

#include "88.Managers/VarParserMgr/SharedText.h"
#include "89.Misc/HelperText.h"

namespace tdl::Calc {

tstring HashMapToken::KeyText(const Token& key) {
    return key.type == TokenType::STRING ? NHelper::removeQuotes(key.literal) : key.GetText();
}

std::unique_ptr<Token> HashMapToken::Clone() const {
    auto copy = std::make_unique<HashMapToken>();
    copy->number = number;
    copy->level = level;
    for (const auto& [key, value] : entries) copy->entries.emplace(key, value ? CopyOfValue(value) : nullptr);
    return copy;
}

bool HashMapToken::Equals(const Token& other) const {
    if (!Token::Equals(other)) return false;
    const auto* map = dynamic_cast<const HashMapToken*>(&other);
    if (!map || map->entries.size() != entries.size()) return false;
    // The sizes match, so finding each key of this map in the other proves the key sets equal
    // without a second pass.
    for (const auto& [key, value] : entries) {
        const auto found = map->entries.find(key);
        if (found == map->entries.end()) return false;
        if (!value || !found->second) {
            // At least one side is null here, so the pointers match only when both are.
            if (value != found->second) return false;
            continue;
        }
        if (!value->Equals(*found->second)) return false;
    }
    return true;
}

}  // namespace tdl::Calc
