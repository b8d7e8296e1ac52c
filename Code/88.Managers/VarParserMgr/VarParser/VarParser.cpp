#include "88.Managers/VarParserMgr/VarParser/VarParser.h"

#include <algorithm>
#include <utility>

#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/ScopedCount.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::Calc {

namespace {
// Enough for every expression of a large project; past either bound the cache starts again.
// The text bound keeps what the cache holds in step with what a script's short expressions
// need: each character may cut a token of its own, so long texts (up to a whole line) would
// otherwise hold gigabytes of tokens in a full cache.
constexpr std::size_t kTokenCacheLimit = 4096;
constexpr std::size_t kTokenCacheTextLimit = std::size_t{1} << 17;

// Whether the list's "(" and "[" nest deeper than the bound; a closing bracket without its
// opening one closes nothing.
bool NestsTooDeep(const std::vector<std::shared_ptr<Token>>& tokens) {
    int depth = 0;
    for (const auto& token : tokens) {
        const TokenType type = token ? token->type : TokenType::INVALID;
        if (type == TokenType::LPAREN || type == TokenType::LBRACKET) {
            if (++depth > VarParser::kMaxNesting) return true;
        } else if ((type == TokenType::RPAREN || type == TokenType::RBRACKET) && depth > 0) {
            --depth;
        }
    }
    return false;
}

// Whether a string literal of the list is longer than a string may be: a literal's {{...}}
// groups may each hold a long string.
bool HoldsTooLongString(const std::vector<std::shared_ptr<Token>>& tokens) {
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const std::shared_ptr<Token>& token) { return token && !ValueBounds::StringFits(*token); });
}
}  // namespace

VarParser::VarParser(CVarParserMgr& owner) : _owner(owner) {}

void VarParser::SetCaching(bool on) {
    _caching = on;
    ClearCache();
}

void VarParser::ClearCache() {
    _tokenCache.clear();
    _tokenCacheText = 0;
    _recent.fill({});
}

std::size_t VarParser::RecentSet(std::wstring_view text) {
    // The places of literals lie a few characters apart: the multiplication spreads their
    // low bits over the high ones the set is taken from.
    const std::uint64_t place = reinterpret_cast<std::uintptr_t>(text.data()) ^ text.size();
    return static_cast<std::size_t>((place * 0x9E3779B97F4A7C15ull) >> 32) % kRecentSets;
}

const VarParser::Parsed* VarParser::FindRecent(std::wstring_view text) const {
    for (const Recent& recent : _recent[RecentSet(text)]) {
        if (recent.data == text.data() && recent.key && *recent.key == text) return recent.parsed;
    }
    return nullptr;
}

const VarParser::Parsed* VarParser::FindCached(std::wstring_view text) {
    if (const Parsed* recent = FindRecent(text)) return recent;
    const auto found = _tokenCache.find(text);
    if (found == _tokenCache.end()) return nullptr;
    std::array<Recent, kRecentWays>& set = _recent[RecentSet(text)];
    std::copy_backward(set.begin(), set.end() - 1, set.end());
    set.front() = {text.data(), &found->first, found->second.get()};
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
    parsed->tooDeep = NestsTooDeep(tokens);
    parsed->tooLong = HoldsTooLongString(tokens);
    // The lists of the evaluations under way must stay, so only the outermost one starts a
    // full cache again; a nested one leaves its text out.
    const bool full = _tokenCache.size() >= kTokenCacheLimit || _tokenCacheText + owned.size() > kTokenCacheTextLimit;
    if (!reusable || owned.find(L"{{") != tstring::npos || (full && _depth > 1)) {
        own = std::move(parsed);
        return *own;
    }
    if (!parsed->tooDeep) parsed->compiled = CompiledExpression::Compile(tokens);
    if (parsed->compiled) parsed->slots.resize(tokens.size());
    parsed->variableNames = std::all_of(tokens.begin(), tokens.end(), [](const TokenPtr& token) {
        return !token || token->type != TokenType::IDENTIFIER || CVarParserMgr::IsVariableName(token->literal);
    });
    if (full) ClearCache();
    _tokenCacheText += owned.size();
    return *_tokenCache.emplace(std::move(owned), std::move(parsed)).first->second;
}

VarParser::TokenPtr VarParser::Evaluate(std::wstring_view text, bool logFailure, const Splices* splices) {
    return EvaluateAs<TokenPtr>(text, logFailure, splices);
}

VarParser::Value VarParser::EvaluateValue(std::wstring_view text, bool logFailure, const Splices* splices) {
    return EvaluateAs<Value>(text, logFailure, splices);
}

VarParser::Value VarParser::HandOut(Operand&& value, const Value*) {
    if (value.IsNumber()) return {value.Type(), value.Value(), nullptr};
    TokenPtr token = std::move(value).Release(_tokens);
    return {token->type, token->number, std::move(token)};
}

template <class Result>
Result VarParser::EvaluateAs(std::wstring_view text, bool logFailure, const Splices* splices) {
    constexpr const Result* kind = nullptr;
    _errors.clear();
    const ScopedCount nested(_depth);
    std::unique_ptr<const Parsed> own;
    const Parsed* const recent = _caching && (!splices || splices->Empty()) ? FindRecent(text) : nullptr;
    const Parsed& parsed = recent ? *recent : Tokenize(text, splices, own);
    if (parsed.tokens.empty()) return HandOut(Operand::Shared(Token::MakeBlank()), kind);
    if (parsed.tooDeep) {
        PushError(fmt::format(L"nested deeper than {} levels", kMaxNesting));
    } else if (parsed.tooLong) {
        PushError(ValueBounds::TooLongText());
    } else if (parsed.compiled) {
        // Nothing but the evaluation's own steps runs between its reads, save for the
        // calls, which the manager runs with the setting off.
        const CVarParserMgr::KeptLookups kept(_owner, true);
        const std::uint16_t count = parsed.compiled->Registers();
        Operand* const registers = Registers(count);
        if (Run(parsed, registers)) return HandOut(std::move(registers[0]), kind);
        // The values a run left on its way out go now, not at the next run of this depth.
        for (std::uint16_t k = 0; k < count; ++k) registers[k] = Operand();
    } else {
        TokenPtr result;
        if (Eval(result, parsed.tokens) && result) return HandOut(Operand::Shared(std::move(result)), kind);
    }
    ReportFailure(text, logFailure, splices);
    return HandOut(Operand::Shared(Token::MakeInvalid()), kind);
}

void VarParser::ReportFailure(std::wstring_view text, bool logFailure, const Splices* splices) {
    // Every step that fails says why; a failure nothing explained still gets a line.
    if (_errors.empty()) PushError(L"the expression gives no value");
    if (!logFailure && _depth > 1) return;
    tstring joined;
    for (const tstring& message : _errors) joined += L"\n" + message;
    const tstring shown = splices ? splices->Restore(tstring(text)) : tstring(text);
    tstring report = fmt::format(L"invalid calc expression: {} \nerror info: {}", shown, joined);
    if (logFailure) LogOrPrint(report, LOG_ERROR);
    if (_depth == 1) _lastFailure = std::move(report);
}

}  // namespace tdl::Calc
