#include "88.Managers/VarParserMgr/VarParser/VarParser.h"

#include <algorithm>
#include <utility>

#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::Calc {

namespace {
// Enough for every expression of a large project; past it the cache starts again.
constexpr std::size_t kTokenCacheLimit = 4096;
}  // namespace

VarParser::VarParser(CVarParserMgr& owner) : _owner(owner) {}

void VarParser::SetCaching(bool on) {
    _caching = on;
    ClearCache();
}

void VarParser::ClearCache() {
    _tokenCache.clear();
    _recent.fill(Recent());
}

std::size_t VarParser::RecentIndex(std::wstring_view text) {
    return (reinterpret_cast<std::uintptr_t>(text.data()) / sizeof(wchar_t) ^ text.size()) % kRecent;
}

const VarParser::Parsed* VarParser::FindRecent(std::wstring_view text) const {
    const Recent& recent = _recent[RecentIndex(text)];
    return recent.data == text.data() && recent.key && *recent.key == text ? recent.parsed : nullptr;
}

const VarParser::Parsed* VarParser::FindCached(std::wstring_view text) {
    if (const Parsed* recent = FindRecent(text)) return recent;
    const auto found = _tokenCache.find(text);
    if (found == _tokenCache.end()) return nullptr;
    _recent[RecentIndex(text)] = {text.data(), &found->first, found->second.get()};
    return found->second.get();
}

const VarParser::Parsed& VarParser::Tokenize(std::wstring_view text, const Splices* splices,
                                             std::unique_ptr<const Parsed>& own) {
    // A "{{" may be expanded inside a string literal while tokenising, which reads the
    // variables of the moment; placeholders stand for values of this evaluation only.
    const bool reusable = _caching && (!splices || splices->Empty());
    if (reusable) {
        if (const Parsed* found = FindCached(text)) return *found;
    }
    tstring owned(text);
    auto parsed = std::make_unique<Parsed>();
    TokenList& tokens = parsed->tokens;
    const int size = static_cast<int>(owned.size());
    int pos = 0;
    while (pos < size) {
        if (NHelper::isSpaceChar(owned[static_cast<std::size_t>(pos)])) {
            ++pos;
            continue;
        }
        tokens.push_back(NextToken(owned, pos, splices));
    }
    // The lists of the evaluations under way must stay, so only the outermost one starts a
    // full cache again; a nested one leaves its text out.
    const bool full = _tokenCache.size() >= kTokenCacheLimit;
    if (!reusable || owned.find(L"{{") != tstring::npos || (full && _depth > 1)) {
        own = std::move(parsed);
        return *own;
    }
    parsed->compiled = CompiledExpression::Compile(tokens);
    if (parsed->compiled) parsed->slots.resize(tokens.size());
    parsed->variableNames = std::all_of(tokens.begin(), tokens.end(), [](const TokenPtr& token) {
        return !token || token->type != TokenType::IDENTIFIER || CVarParserMgr::IsVariableName(token->literal);
    });
    if (full) ClearCache();
    return *_tokenCache.emplace(std::move(owned), std::move(parsed)).first->second;
}

VarParser::TokenPtr VarParser::Evaluate(std::wstring_view text, bool logFailure, const Splices* splices) {
    _errors.clear();
    ++_depth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } const leave{_depth};
    std::unique_ptr<const Parsed> own;
    const Parsed* const recent = _caching && (!splices || splices->Empty()) ? FindRecent(text) : nullptr;
    const Parsed& parsed = recent ? *recent : Tokenize(text, splices, own);
    if (parsed.tokens.empty()) return Token::MakeBlank();
    if (parsed.compiled) {
        // Nothing but the evaluation's own steps runs between its reads, save for the
        // calls, which the manager runs with the setting off.
        const CVarParserMgr::KeptLookups kept(_owner, true);
        const std::uint16_t count = parsed.compiled->Registers();
        Operand* const registers = Registers(count);
        const Outcome outcome = Run(parsed, registers);
        if (outcome == Outcome::value) return std::move(registers[0]).Release(_tokens);
        // The values a run left on its way out go now, not at the next run of this depth.
        for (std::uint16_t k = 0; k < count; ++k) registers[k] = Operand();
        if (outcome == Outcome::falseAnd) return Operand::Bool(false).Release(_tokens);
    } else {
        TokenPtr result;
        if (Eval(result, parsed.tokens) && result) return result;
    }
    if (logFailure) {
        tstring joined;
        for (const tstring& message : _errors) joined += L"\n" + message;
        const tstring shown = splices ? splices->Restore(tstring(text)) : tstring(text);
        LogOrPrint(fmt::format(L"invalid calc expression: {} \nerror info: {}", shown, joined), LOG_ERROR);
    }
    return Token::MakeInvalid();
}

}  // namespace tdl::Calc
