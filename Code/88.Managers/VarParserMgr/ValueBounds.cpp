#include "88.Managers/VarParserMgr/ValueBounds.h"

#include <algorithm>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::Calc::ValueBounds {

namespace {

// Sets the places and answers the depth, in one walk. A plain value keeps no place: a long
// text is shared by the variables that copy it, and nothing writes into it.
std::size_t PlaceAt(Token& value, std::uint32_t level) {
    std::size_t deepest = 0;
    const auto place = [&](const std::shared_ptr<Token>& element) {
        if (element) deepest = std::max(deepest, PlaceAt(*element, level + 1));
    };
    if (const auto* list = dynamic_cast<const ListToken*>(&value)) {
        for (const auto& element : list->elements) place(element);
    } else if (const auto* map = dynamic_cast<const HashMapToken*>(&value)) {
        for (const auto& entry : map->entries) place(entry.second);
    } else {
        return 0;
    }
    value.level = level;
    return deepest + 1;
}

}  // namespace

tstring TooDeepText() { return fmt::format(L"value nested deeper than {} levels", kMaxDepth); }

tstring TooLongText() { return fmt::format(L"string longer than {} characters", kMaxStringLength); }

bool StringFits(const Token& value) {
    // The literal holds the text between its quotes.
    return value.type != TokenType::STRING || value.literal.size() <= kMaxStringLength + 2;
}

bool JoinFits(std::size_t leftLiteral, std::size_t rightLiteral) {
    // The left literal's closing quote and the right one's opening quote are dropped.
    const std::size_t joined = (leftLiteral > 0 ? leftLiteral - 1 : 0) + (rightLiteral > 0 ? rightLiteral - 1 : 0);
    return joined <= kMaxStringLength + 2;
}

bool GrowthFits(std::size_t length, std::size_t grown) { return grown <= length + kMaxStringLength; }

void LogGrowthRefused(const tstring& text) {
    LogOrPrint(fmt::format(L"{{{{...}}}} values longer than their text by more than {} characters on {}; the text "
                           L"is left as it was",
                           kMaxStringLength, NHelper::quotedText(text)),
               LOG_ERROR);
}

std::size_t TextCharacters(const Token& value, std::unordered_set<const Token*>* heldOnce) {
    if (const auto* list = dynamic_cast<const ListToken*>(&value)) {
        std::size_t characters = 0;
        for (const auto& element : list->elements) {
            if (element) characters += TextCharacters(*element, heldOnce);
        }
        return characters;
    }
    if (const auto* map = dynamic_cast<const HashMapToken*>(&value)) {
        std::size_t characters = 0;
        for (const auto& [key, element] : map->entries) {
            characters += key.size();
            if (element) characters += TextCharacters(*element, heldOnce);
        }
        return characters;
    }
    if (value.type != TokenType::STRING) return 0;
    if (heldOnce && IsSharedText(value) && !heldOnce->insert(&value).second) return 0;
    // The literal holds the text between its quotes.
    return value.literal.size() >= 2 ? value.literal.size() - 2 : 0;
}

bool Place(Token& value, std::uint32_t level) { return level + PlaceAt(value, level) <= kMaxDepth; }

}  // namespace tdl::Calc::ValueBounds
