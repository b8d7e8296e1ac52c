#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/Modules/ContainerFunctions.h"
#include "88.Managers/VarParserMgr/SharedText.h"
#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperRandom.h"
#include "90.Utility/Foundation/WideFormat.h"

// Lists and hash maps. A function that changes its first argument changes the value the
// caller handed in (a variable's own value at the current line) and answers that value;
// whatever goes into a list is a deep copy, so a change to a list never shows in a
// variable nor a variable's in a list. Only a long text is shared (CopyOfValue): nothing
// changes it in place, and a hundred copies of a text of megabytes would take gigabytes.
// A copy that would nest the value it goes into deeper than a value may (ValueBounds)
// fails the call, and the list stays as it was.
namespace tdl {

namespace {

using Calc::HashMapToken;
using Calc::ListToken;
using Calc::Token;
using Calc::TokenType;
using Calc::VarParser;
using namespace Calc::Builtin;

// A list made in one call stays far below what would exhaust memory: a count written with
// a few zeros too many is refused with a message instead of ending the program.
constexpr std::int32_t kMaxCreatedListSize = 1'000'000;

// A copy of `value` as an element of `list`, placed where it stands; null when it would nest
// deeper there than a value may.
TokenPtr ElementCopy(const TokenPtr& value, const ListToken& list) {
    TokenPtr copy = CopyOfValue(value);
    return Calc::ValueBounds::Place(*copy, list.level + 1) ? copy : nullptr;
}

TokenPtr TooDeep(VarParser& parser) { return Failure(parser, Calc::ValueBounds::TooDeepText()); }

TokenPtr Integer(double value) { return std::make_shared<Token>(TokenType::INTEGER, value); }

bool InRange(std::int32_t index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

TokenPtr OutOfRange(VarParser& parser, std::int32_t index, std::size_t size) {
    if (size == 0) return Failure(parser, fmt::format(L"index: '{}' out of range. list is empty", index));
    return Failure(parser, fmt::format(L"index: '{}' out of range: [0, {}]", index, size - 1));
}

// The element or entry count of a list or hash map, or the length of a string's text.
std::optional<std::size_t> CountOf(const TokenPtr& value) {
    if (const ListToken* list = AsList(value)) return list->elements.size();
    if (const HashMapToken* map = AsHashMap(value)) return map->entries.size();
    if (IsString(value)) return value->GetText().size();
    return std::nullopt;
}

TokenPtr tdCopyDeep(const Args& args, VarParser& parser) {
    if (args.empty() || !args[0]) return InvalidInput(parser);
    return CopyOfValue(args[0]);
}

TokenPtr tdCreateVarList(const Args& args, VarParser& parser) {
    if (args.empty() || !IsNumber(args[0])) return InvalidInput(parser);
    if (args.size() >= 2 && (!args[1] || args[1]->type == TokenType::UNDEFINED)) return InvalidInput(parser);
    const std::int32_t count = ToInt(*args[0]);
    if (count < 0) return InvalidInput(parser);
    if (count > kMaxCreatedListSize) {
        return Failure(parser, fmt::format(L"list size: '{}' over the limit: {}", count, kMaxCreatedListSize));
    }
    auto list = std::make_shared<ListToken>();
    const TokenPtr element = args.size() == 2 && count > 0 ? ElementCopy(args[1], *list) : Token::MakeUndefined();
    if (!element) return TooDeep(parser);
    for (std::int32_t i = 0; i < count; ++i) list->elements.push_back(CopyOfValue(element));
    return list;
}

TokenPtr tdListPushFront(const Args& args, VarParser& parser) {
    ListToken* list = args.size() == 2 ? AsList(args[0]) : nullptr;
    if (!list || !args[1]) return InvalidInput(parser);
    TokenPtr element = ElementCopy(args[1], *list);
    if (!element) return TooDeep(parser);
    list->elements.push_front(std::move(element));
    return args[0];
}

TokenPtr tdListPushBack(const Args& args, VarParser& parser) {
    ListToken* list = args.size() == 2 ? AsList(args[0]) : nullptr;
    if (!list || !args[1]) return InvalidInput(parser);
    TokenPtr element = ElementCopy(args[1], *list);
    if (!element) return TooDeep(parser);
    list->elements.push_back(std::move(element));
    return args[0];
}

TokenPtr tdListAppendBack(const Args& args, VarParser& parser) {
    ListToken* list = args.size() == 2 ? AsList(args[0]) : nullptr;
    const ListToken* second = args.size() == 2 ? AsList(args[1]) : nullptr;
    if (!list || !second) return InvalidInput(parser);
    // Copied before the first append: a list appended to itself doubles once.
    std::vector<TokenPtr> copies;
    copies.reserve(second->elements.size());
    for (const TokenPtr& element : second->elements) {
        copies.push_back(element ? ElementCopy(element, *list) : nullptr);
        if (element && !copies.back()) return TooDeep(parser);
    }
    list->elements.insert(list->elements.end(), copies.begin(), copies.end());
    return args[0];
}

TokenPtr tdListPopFront(const Args& args, VarParser& parser) {
    ListToken* list = args.size() == 1 ? AsList(args[0]) : nullptr;
    if (!list) return InvalidInput(parser);
    if (list->elements.empty()) return Failure(parser, L"list is empty");
    list->elements.pop_front();
    return args[0];
}

TokenPtr tdListPopBack(const Args& args, VarParser& parser) {
    ListToken* list = args.size() == 1 ? AsList(args[0]) : nullptr;
    if (!list) return Token::MakeInvalid();
    if (list->elements.empty()) return Failure(parser, L"list is empty");
    list->elements.pop_back();
    return args[0];
}

// Inserts only before an existing element: appending is tdListPushBack.
TokenPtr tdListPushAt(const Args& args, VarParser& parser) {
    ListToken* list = args.size() == 3 ? AsList(args[0]) : nullptr;
    if (!list || !IsNumber(args[1]) || !args[2]) return InvalidInput(parser);
    const std::int32_t index = ToInt(*args[1]);
    if (!InRange(index, list->elements.size())) return OutOfRange(parser, index, list->elements.size());
    TokenPtr element = ElementCopy(args[2], *list);
    if (!element) return TooDeep(parser);
    list->elements.insert(list->elements.begin() + index, std::move(element));
    return args[0];
}

TokenPtr tdListPopAt(const Args& args, VarParser& parser) {
    ListToken* list = args.size() == 2 ? AsList(args[0]) : nullptr;
    if (!list || !IsNumber(args[1])) return InvalidInput(parser);
    const std::int32_t index = ToInt(*args[1]);
    if (!InRange(index, list->elements.size())) return OutOfRange(parser, index, list->elements.size());
    list->elements.erase(list->elements.begin() + index);
    return args[0];
}

// The first hash-map element whose entry under the key equals the value, type included.
TokenPtr tdListIndexWithHashKeyValue(const Args& args, VarParser& parser) {
    const ListToken* list = args.size() == 3 ? AsList(args[0]) : nullptr;
    if (!list || !IsNumberOrString(args[1]) || !args[2]) return InvalidInput(parser);
    const tstring key = HashMapToken::KeyText(*args[1]);
    for (std::size_t i = 0; i < list->elements.size(); ++i) {
        const HashMapToken* map = AsHashMap(list->elements[i]);
        if (!map) continue;
        const auto found = map->entries.find(key);
        if (found != map->entries.end() && found->second && found->second->Equals(*args[2])) {
            return Integer(static_cast<double>(i));
        }
    }
    return Integer(-1);
}

// An element counts as empty when it is UNDEFINED or a hash map without entries.
TokenPtr tdListIndexEmptyFirst(const Args& args, VarParser& parser) {
    const ListToken* list = args.size() == 1 ? AsList(args[0]) : nullptr;
    if (!list) return InvalidInput(parser);
    for (std::size_t i = 0; i < list->elements.size(); ++i) {
        const TokenPtr& element = list->elements[i];
        const HashMapToken* map = AsHashMap(element);
        if ((element && element->type == TokenType::UNDEFINED) || (map && map->entries.empty())) {
            return Integer(static_cast<double>(i));
        }
    }
    return Integer(-1);
}

TokenPtr tdCreateVarHashMap(const Args& args, VarParser& parser) {
    if (!args.empty()) return InvalidInput(parser);
    return std::make_shared<HashMapToken>();
}

// Keys are read as the index operator reads them.
TokenPtr tdHashMapHasKey(const Args& args, VarParser& parser) {
    const HashMapToken* map = args.size() == 2 ? AsHashMap(args[0]) : nullptr;
    if (!map || !IsNumberOrString(args[1])) return InvalidInput(parser);
    return std::make_shared<Token>(map->entries.contains(HashMapToken::KeyText(*args[1])));
}

TokenPtr tdHashMapEraseKey(const Args& args, VarParser& parser) {
    HashMapToken* map = args.size() == 2 ? AsHashMap(args[0]) : nullptr;
    if (!map || !IsNumberOrString(args[1])) return InvalidInput(parser);
    const tstring key = HashMapToken::KeyText(*args[1]);
    if (map->entries.erase(key) == 0) return Failure(parser, fmt::format(L"hashmap does not contain key: '{}'", key));
    return args[0];
}

TokenPtr tdSize(const Args& args, VarParser& parser) {
    const std::optional<std::size_t> count = args.size() == 1 ? CountOf(args[0]) : std::nullopt;
    if (!count) return InvalidInput(parser);
    return Integer(static_cast<double>(*count));
}

TokenPtr tdClear(const Args& args, VarParser& parser) {
    if (args.size() != 1 || !args[0]) return InvalidInput(parser);
    if (ListToken* list = AsList(args[0])) {
        list->elements.clear();
    } else if (HashMapToken* map = AsHashMap(args[0])) {
        map->entries.clear();
    } else {
        return Failure(parser, fmt::format(L"invalid token type: {}", args[0]->GetTypeName()));
    }
    return args[0];
}

TokenPtr tdIsEmpty(const Args& args, VarParser& parser) {
    const std::optional<std::size_t> count = args.size() == 1 ? CountOf(args[0]) : std::nullopt;
    if (!count) return InvalidInput(parser);
    return std::make_shared<Token>(*count == 0);
}

// Forward Fisher-Yates: the same element tokens in a new order.
TokenPtr tdShuffle(const Args& args, VarParser& parser) {
    ListToken* list = args.size() == 1 ? AsList(args[0]) : nullptr;
    if (!list) return InvalidInput(parser);
    auto& elements = list->elements;
    for (std::size_t i = 1; i < elements.size(); ++i) {
        const std::size_t j = NHelper::getShuffleIndex(i);
        std::swap(elements[i], elements[j]);
    }
    return args[0];
}

}  // namespace

void CVarParserMgr::RegisterContainerFunctions() {
    RegisterFunction(L"tdCopyDeep", tdCopyDeep);
    RegisterFunction(L"tdCreateVarList", tdCreateVarList);
    RegisterFunction(L"tdListPushFront", tdListPushFront);
    RegisterFunction(L"tdListPushBack", tdListPushBack);
    RegisterFunction(L"tdListAppendBack", tdListAppendBack);
    RegisterFunction(L"tdListPopFront", tdListPopFront);
    RegisterFunction(L"tdListPopBack", tdListPopBack);
    RegisterFunction(L"tdListPushAt", tdListPushAt);
    RegisterFunction(L"tdListPopAt", tdListPopAt);
    RegisterFunction(L"tdListIndexWithHashKeyValue", tdListIndexWithHashKeyValue);
    RegisterFunction(L"tdListIndexEmptyFirst", tdListIndexEmptyFirst);
    RegisterFunction(L"tdCreateVarHashMap", tdCreateVarHashMap);
    RegisterFunction(L"tdCreateVarHashMapFromJson", Calc::Builtin::CreateVarHashMapFromJson);
    RegisterFunction(L"tdHashMapHasKey", tdHashMapHasKey);
    RegisterFunction(L"tdHashMapEraseKey", tdHashMapEraseKey);
    RegisterFunction(L"tdSize", tdSize);
    RegisterFunction(L"tdClear", tdClear);
    RegisterFunction(L"tdIsEmpty", tdIsEmpty);
    RegisterFunction(L"tdShuffle", tdShuffle);
}

}  // namespace tdl
