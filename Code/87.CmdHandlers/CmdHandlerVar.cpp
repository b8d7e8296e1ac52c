#include "87.CmdHandlers/CmdHandlerVar.h"

#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/BraceGroups.h"
#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Assignment to script variables: var, temp_globalvar, datavar, globalvar, systemvar.

namespace tdl::NCommands {

namespace {

using Calc::Token;
using Calc::TokenType;
using TokenPtr = std::shared_ptr<Token>;

void LogError(const tstring& text) { LogOrPrint(text, LOG_ERROR); }

bool IsCompoundOperatorChar(wchar_t c) { return c == L'+' || c == L'-' || c == L'*' || c == L'/' || c == L'%'; }

// One assignment as written: blanks around "=", "[" and inside the expression are free.
struct Assignment {
    tstring lhs;   // everything before the first "=", brackets included
    tstring name;  // the left side before its first "["
    tstring op;    // "=", "+=", ...; empty without "="
    tstring rhs;   // everything after the first "=", trimmed
};

Assignment SplitAssignment(const tstring& args) {
    Assignment a;
    bool bracket = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const wchar_t c = args[i];
        if (c == L'=') {
            // Trimmed: a right side written as one group, "(...)", is then the very text the
            // line's parentheses step evaluated, and a failure of both is said once.
            a.rhs = NHelper::trim(args.substr(i + 1));
            if (!a.lhs.empty() && IsCompoundOperatorChar(a.lhs.back())) a.lhs.pop_back();
            if (!a.name.empty() && IsCompoundOperatorChar(a.name.back())) a.name.pop_back();
            a.lhs = NHelper::trim(a.lhs);
            a.name = NHelper::trim(a.name);
            a.op = (i > 0 && IsCompoundOperatorChar(args[i - 1])) ? tstring{args[i - 1], L'='} : tstring(L"=");
            return a;
        }
        if (c == L'[') bracket = true;
        a.lhs += c;
        if (!bracket) a.name += c;
    }
    return a;
}

// The text after the left side's last "[", which must end in "]" around a key. A left side
// without brackets has no key part to close.
tstring KeyPart(const Assignment& a) { return a.lhs.substr(a.lhs.rfind(L'[') + 1); }

bool KeyPartIsClosed(const Assignment& a) {
    if (a.lhs == a.name) return true;
    const tstring key = KeyPart(a);
    return key.size() >= 2 && key.back() == L']';
}

// Whether `text` opens a "(" that it does not close, outside quotes: the evaluator would take
// the open group's value alone, dropping what stands before it.
bool LeavesAGroupOpen(std::wstring_view text) {
    bool quoted = false;
    std::size_t open = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (BraceGroups::QuoteFlips(text, i)) quoted = !quoted;
        if (quoted) continue;
        if (text[i] == L'(') ++open;
        if (text[i] == L')' && open > 0) --open;
    }
    return open > 0;
}

CommandResult RefuseUnclosedKey(const Assignment& a) {
    LogError(fmt::format(L"invalid token. lhs_token:{}", a.lhs));
    return CommandResult::failed;
}

// Values past the bounds of a value (ValueBounds); the variable keeps what it held.
CommandResult RefuseTooDeep(const Assignment& a) {
    LogError(fmt::format(L"[ExecuteVarSet] {}: value nested deeper than {} levels; the variable is left as it was",
                         a.lhs, Calc::ValueBounds::kMaxDepth));
    return CommandResult::failed;
}

CommandResult RefuseTooLong(const Assignment& a) {
    LogError(fmt::format(L"[ExecuteVarSet] {}: string longer than {} characters; the variable is left as it was", a.lhs,
                         Calc::ValueBounds::kMaxStringLength));
    return CommandResult::failed;
}

Calc::VarParser& Evaluator() { return *CVarParserMgr::GetInstance().GetVarParser(); }

TokenPtr Evaluate(const tstring& text) { return Evaluator().Evaluate(text, true); }

// Where the element the left side names stands: its container, and its index in a list or
// its key in a hash map. Found once an assignment: the groups of the left side are worked
// out once.
struct ElementPlace {
    TokenPtr parent;
    std::size_t index = 0;
    TokenPtr key;
};

CommandResult RefuseOutOfBounds(std::int32_t index, std::size_t count) {
    LogError(
        fmt::format(L"child_key_value: {} out of list bounds: [0, {}]", index, static_cast<std::int64_t>(count) - 1));
    return CommandResult::failed;
}

// The element at the place: a list's own element, a hash map's entry or UNDEFINED.
TokenPtr ElementAt(const ElementPlace& place) {
    if (place.parent->type == TokenType::LIST) {
        const auto& elements = static_cast<const Calc::ListToken&>(*place.parent).elements;
        if (place.index < elements.size() && elements[place.index]) return elements[place.index];
        return Token::MakeUndefined();
    }
    const auto& entries = static_cast<const Calc::HashMapToken&>(*place.parent).entries;
    const auto found = entries.find(Calc::HashMapToken::KeyText(*place.key));
    return found != entries.end() && found->second ? found->second : Token::MakeUndefined();
}

// The element's place; a result instead, logged, when the left side names none. The
// container is the variable's value at the current line, so earlier lines keep theirs.
std::variant<ElementPlace, CommandResult> FindElement(const ParseInfo& source, const Assignment& a) {
    const std::size_t open = a.lhs.rfind(L'[');
    ElementPlace place;
    place.parent = Evaluate(a.lhs.substr(0, open));
    if (!Calc::IsContainer(place.parent->type)) {
        LogError(fmt::format(L"invalid calc: {}", source.line_non_parsed));
        return CommandResult::failed;
    }
    if (!KeyPartIsClosed(a)) return RefuseUnclosedKey(a);
    tstring keyText = KeyPart(a);
    keyText.pop_back();
    keyText = NHelper::trim(keyText);
    place.key = Evaluate(keyText);
    const auto invalidKey = [&] {
        LogError(fmt::format(L"invalid child_key: '{}', value: '{}'", keyText, place.key->GetText()));
        return CommandResult::failed;
    };
    if (place.parent->type == TokenType::LIST) {
        if (!place.key->IsNumber()) return invalidKey();
        const auto& elements = static_cast<Calc::ListToken&>(*place.parent).elements;
        const std::int32_t index = NHelper::doubleToInt32(place.key->number);
        if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) {
            return RefuseOutOfBounds(index, elements.size());
        }
        place.index = static_cast<std::size_t>(index);
        return place;
    }
    if (!place.key->IsNumber() && place.key->type != TokenType::STRING) return invalidKey();
    return place;
}

// The element's place in `place`, found now unless it was before. A place that cannot be
// found (an index past the end of its list, a container that is none) is reported once.
std::optional<CommandResult> PlaceElement(const ParseInfo& source, const Assignment& a,
                                          std::optional<ElementPlace>& place) {
    if (place) return std::nullopt;
    std::variant<ElementPlace, CommandResult> found = FindElement(source, a);
    if (const auto* failed = std::get_if<CommandResult>(&found)) return *failed;
    place = std::get<ElementPlace>(std::move(found));
    return std::nullopt;
}

// Replaces the element the left side names inside its container, at the place found when
// its current value was read: the right side may have shortened the list since.
CommandResult StoreElement(const ParseInfo& source, const Assignment& a, std::optional<ElementPlace>& place,
                           const TokenPtr& value) {
    if (const std::optional<CommandResult> failed = PlaceElement(source, a, place)) return *failed;
    // The element stands one level below its container, wherever that stands in its variable.
    if (!Calc::ValueBounds::Place(*value, place->parent->level + 1)) return RefuseTooDeep(a);
    if (place->parent->type == TokenType::LIST) {
        auto& elements = static_cast<Calc::ListToken&>(*place->parent).elements;
        if (place->index >= elements.size()) {
            return RefuseOutOfBounds(static_cast<std::int32_t>(place->index), elements.size());
        }
        elements[place->index] = value;
    } else {
        static_cast<Calc::HashMapToken&>(*place->parent).entries[Calc::HashMapToken::KeyText(*place->key)] = value;
    }
    return CommandResult::success;
}

// The current value of the left side when `vars` holds the name; refuses another range. An
// element's place is kept in `place` for the store.
std::optional<CommandResult> ReadCurrent(const ParseInfo& source, const VNVarTable& vars, const Assignment& a,
                                         VNVarRange range, TokenPtr& current, std::optional<ElementPlace>& place) {
    const auto found = vars.find(a.name);
    if (found == vars.end()) return std::nullopt;
    if (found->second.range != range) {
        LogError(fmt::format(L"[ExecuteVarSet] existing var range: {} != wanted range: {}",
                             GetVNVarRangeString(found->second.range), GetVNVarRangeString(range)));
        return CommandResult::failed;
    }
    // An element whose key is never closed can't be stored; saying so names the real
    // mistake, where evaluating it would only report an invalid value.
    if (!KeyPartIsClosed(a)) return RefuseUnclosedKey(a);
    if (a.lhs == a.name) {
        current = Evaluate(a.lhs);
        return std::nullopt;
    }
    if (const std::optional<CommandResult> failed = PlaceElement(source, a, place)) return *failed;
    current = ElementAt(*place);
    return std::nullopt;
}

TokenType CompoundOperatorType(wchar_t c) {
    switch (c) {
        case L'+': return TokenType::PLUS;
        case L'-': return TokenType::MINUS;
        case L'*': return TokenType::MULTIPLY;
        case L'/': return TokenType::DIVIDE;
        default: return TokenType::MODULO;
    }
}

// The value the variable (or element) takes; a result instead when the assignment fails.
std::variant<TokenPtr, CommandResult> NewValue(const Assignment& a, const TokenPtr& current, const TokenPtr& rhs) {
    if (a.op == L"=") {
        const bool bothNumbers = current->IsNumber() && rhs->IsNumber();
        const bool untyped = current->type == TokenType::UNDEFINED || current->type == TokenType::BLANK;
        if (!untyped && !current->IsSameType(*rhs) && !bothNumbers) {
            LogError(fmt::format(L"[ExecuteVarSet] lhs type:'{}' != rhs type:'{}'", current->GetTypeName(),
                                 rhs->GetTypeName()));
            return CommandResult::failed;
        }
        // A number variable that once held a fraction stays FLOAT; the right side itself,
        // perhaps another variable's own token, keeps its type: a number is copied, and only
        // a long text, which nothing changes in place, is shared with the right side.
        TokenPtr value = CopyOfValue(rhs);
        if (bothNumbers && (current->type == TokenType::FLOAT || rhs->type == TokenType::FLOAT)) {
            value->type = TokenType::FLOAT;
        }
        return value;
    }
    if (a.op.size() == 2 && IsCompoundOperatorChar(a.op[0])) {
        // A joined string past the bound fails the operation; it is refused as such.
        if (a.op[0] == L'+' && current->type == TokenType::STRING && rhs->type == TokenType::STRING &&
            !Calc::ValueBounds::JoinFits(current->literal.size(), rhs->literal.size())) {
            return RefuseTooLong(a);
        }
        const auto op = std::make_shared<Token>(CompoundOperatorType(a.op[0]), tstring(1, a.op[0]));
        TokenPtr result;
        const bool ok = Evaluator().Eval(result, {current, op, rhs});
        if (!ok || !result || result->type == TokenType::INVALID) {
            LogError(L"[ExecuteVarSet] invalid operation");
            return CommandResult::failed;
        }
        return result;
    }
    LogError(fmt::format(L"[ExecuteVarSet] operator:'{}' DOES NOT EXIST", a.op));
    return CommandResult::failed_assumed_handled;
}

}  // namespace

CommandResult ExecuteVarSet(const ParseInfo& source, VNVarRange range) {
    if (!TDL_CHECK(CVarParserMgr::Exists() && CoreHelper::SysVars_Exists())) return CommandResult::failed;
    CoreHelper::SysVars().userVars.pushCurVal();

    Parser* parser = nullptr;
    if (range == VNVarRange::TEMP_LOCAL && !TDL_CHECK(source.source_parser_unique_id >= 0))
        return CommandResult::failed;
    const bool parsers = CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser();
    if (source.source_parser_unique_id >= 0) {
        parser = parsers ? source.SourceParser().get() : nullptr;
        if (!parser) return CommandResult::failed_assumed_handled;
        parser->Variables.pushCurVal();
    } else if (parsers) {
        parser = CParserMgr::GetInstance().CurParser();
    }

    const std::size_t wordLength = source.tokens.empty() ? 0 : source.tokens[0].size();
    if (!TDL_CHECK_AS(source.line_non_parsed.length() > wordLength,
                      "source.line_non_parsed.length() > source.tokens[0].length()")) {
        return CommandResult::invalid_tokens;
    }
    const Assignment a = SplitAssignment(source.line_non_parsed.substr(wordLength));
    // The side that opens a group it does not close is refused, as a condition that does is.
    if (LeavesAGroupOpen(a.lhs) || LeavesAGroupOpen(a.rhs)) return CommandResult::invalid_tokens;
    if (!IsValidVarName(a.name)) {
        LogError(fmt::format(L"variable name is of invalid format. name: {}", a.name));
        return CommandResult::failed;
    }

    // A script-local variable hides a user variable of the same name.
    TokenPtr current = Token::MakeUndefined();
    std::optional<ElementPlace> place;
    if (parser) {
        if (auto failed = ReadCurrent(source, parser->Variables.getCurVal(true), a, range, current, place)) {
            return *failed;
        }
    }
    if (current->type == TokenType::UNDEFINED) {
        if (auto failed =
                ReadCurrent(source, CoreHelper::SysVars().userVars.getCurVal(true), a, range, current, place)) {
            return *failed;
        }
    }

    const TokenPtr rhs = Evaluate(a.rhs);
    if (rhs->type == TokenType::UNDEFINED || rhs->type == TokenType::INVALID) {
        LogError(fmt::format(L"[ExecuteVarSet] rhs type:'{}'", rhs->GetTypeName()));
        return CommandResult::failed;
    }
    auto computed = NewValue(a, current, rhs);
    if (auto* failed = std::get_if<CommandResult>(&computed)) return *failed;
    const TokenPtr value = std::get<TokenPtr>(std::move(computed));

    const bool local = range == VNVarRange::TEMP_LOCAL;
    auto& table = local ? parser->Variables.pushCurVal() : CoreHelper::SysVars().userVars.pushCurVal();
    if (a.lhs == a.name) {
        if (!Calc::ValueBounds::Place(*value, 0)) return RefuseTooDeep(a);
        VNVar& var = table[a.name];
        var.value = value;
        var.range = range;
    } else if (const CommandResult stored = StoreElement(source, a, place, value); stored != CommandResult::success) {
        return stored;
    }
    if (const auto found = table.find(a.name); found != table.end()) {
        found->second.created_at = CParserMgr::GetScriptLocationText();
    }
    return CommandResult::success;
}

CommandResult Execute_var(const ParseInfo& source) { return ExecuteVarSet(source, VNVarRange::TEMP_LOCAL); }

CommandResult Execute_temp_globalvar(const ParseInfo& source) { return ExecuteVarSet(source, VNVarRange::TEMP_GLOBAL); }

CommandResult Execute_datavar(const ParseInfo& source) { return ExecuteVarSet(source, VNVarRange::DATA); }

CommandResult Execute_globalvar(const ParseInfo& source) { return ExecuteVarSet(source, VNVarRange::GLOBAL); }

CommandResult Execute_systemvar(const ParseInfo& source) {
    const tstring name = source.tokens.size() > 1 ? source.tokens[1] : tstring();
    if (CoreHelper::SysVars_Exists()) {
        const SysVars::UserVars& vars = CoreHelper::SysVars().userVars.getCurVal(true);
        const auto found = vars.find(name);
        if (found != vars.end() && found->second.range == VNVarRange::SYSTEM) {
            return ExecuteVarSet(source, VNVarRange::SYSTEM);
        }
    }
    LogError(fmt::format(L"{} is not a system variable", name));
    return CommandResult::failed;
}

}  // namespace tdl::NCommands
