#include "88.Managers/VarParserMgr/VarParserMgr.h"

#include <algorithm>

#include "80.Obj/00/ObjectScriptHooks.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {
bool QuoteFlips(const tstring& text, std::size_t i) { return text[i] == L'"' && (i == 0 || text[i - 1] != L'\\'); }

// The first quote or brace at or after `from`, else the text's size. Spelled out, as is
// the brace test of ExpandBraces: the library's search for any of a few characters runs a
// character search per position.
std::size_t FindQuoteOrBrace(const tstring& text, std::size_t from) {
    const std::size_t size = text.size();
    while (from < size) {
        const wchar_t c = text[from];
        if (c == L'"' || c == L'{' || c == L'}') return from;
        ++from;
    }
    return size;
}
}  // namespace

CVarParserMgr::CVarParserMgr() : _varparser(std::make_unique<Calc::VarParser>(*this)) {
    RegisterContainerFunctions();
    RegisterSaveDataFunctions();
    RegisterKeyFunctions();
    RegisterMathFunctions();
    RegisterObjectFunctions();
    RegisterStringFunctions();
    RegisterSystemFunctions();
    // The variable checkers evaluate their expressions through whichever manager exists.
    ObjectScriptHooks::Installed().evalToString = [](const tstring& expression) {
        return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalToString(expression) : tstring();
    };
    ObjectScriptHooks::Installed().evalToNumber = [](const tstring& expression) {
        return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalToNumber(expression)
                                       : std::pair<double, bool>(0.0, true);
    };
    // Script paths expand their double-brace expressions the same way.
    NFilepath::SetScriptExpressionExpander([](const tstring& text) {
        return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(text) : text;
    });
    ObjectScriptHooks::Installed().variableValue = [](const tstring& name) -> TokenPtr {
        return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().getVariableValue(name, false) : nullptr;
    };
    ObjectScriptHooks::Installed().evalTextWithParentheses = [](const tstring& text) {
        return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalTextWithParentheses(text)
                                       : NHelper::removeQuotes(text);
    };
}

CVarParserMgr::~CVarParserMgr() {
    _functions.clear();
    _varparser.reset();
}

Calc::VarParser* CVarParserMgr::GetVarParser() {
    TDL_CHECK(_varparser);
    return _varparser.get();
}

tstring CVarParserMgr::ExpandBraces(const tstring& text, bool logFailure, const Calc::Splices* in, Calc::Splices* out) {
    // Only a "{" opens a group and only a "}" is ever dropped.
    if (std::none_of(text.begin(), text.end(), [](wchar_t c) { return c == L'{' || c == L'}'; })) return text;
    // The expanded text is seldom much longer than the source.
    tstring output;
    output.reserve(text.size());
    tstring buffer;
    bool inQuotes = false;
    bool inGroup = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Characters other than quotes and braces change no state: they go over as a run.
        const std::size_t special = FindQuoteOrBrace(text, i);
        if (special > i) {
            (inGroup ? buffer : output).append(text.data() + i, special - i);
            i = special;
            if (i == text.size()) break;
        }
        const wchar_t c = text[i];
        if (QuoteFlips(text, i)) inQuotes = !inQuotes;
        if (!inQuotes) {
            if (c == L'{' && i + 1 < text.size() && text[i + 1] == L'{') {
                if (inGroup) {
                    LogOrPrint(tstring(L"found bracket inside bracket. invalid."), LOG_ERROR);
                    return text;
                }
                inGroup = true;
                buffer.reserve(text.size() - i);
                ++i;
                continue;
            }
            if (c == L'}' && i > 0 && text[i - 1] == L'}') {
                if (inGroup) {
                    if (!buffer.empty() && buffer.back() == L'}') buffer.pop_back();
                    const TokenPtr value = _varparser->Evaluate(buffer, logFailure, in);
                    output += (out && value->type == Calc::TokenType::STRING) ? out->Add(value) : value->GetText();
                    buffer.clear();
                    inGroup = false;
                }
                continue;
            }
        }
        (inGroup ? buffer : output) += c;
    }
    return output;
}

tstring CVarParserMgr::ExpandParentheses(const tstring& text, bool logFailure, const Calc::Splices* in) {
    // Without a "(" every character is kept as it is.
    if (text.find(L'(') == tstring::npos) return in ? in->Restore(text) : text;
    tstring output;
    tstring buffer;
    bool inQuotes = false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (depth == 0 && QuoteFlips(text, i)) inQuotes = !inQuotes;
        if (!inQuotes && c == L'(') {
            ++depth;
            buffer += c;
        } else if (!inQuotes && c == L')' && depth > 0) {
            buffer += c;
            if (--depth == 0) {
                output += _varparser->Evaluate(buffer, logFailure, in)->GetTextQuoted();
                buffer.clear();
            }
        } else if (depth > 0) {
            buffer += c;
        } else {
            // A ")" without its "(" is kept as an ordinary character.
            const Calc::Token* value = in ? in->Find(c) : nullptr;
            if (value) {
                output += value->GetText();
            } else {
                output += c;
            }
        }
    }
    return output;
}

tstring CVarParserMgr::EvalBracesInText(const tstring& text, bool logFailure) {
    return ExpandBraces(text, logFailure, nullptr, nullptr);
}

tstring CVarParserMgr::EvalParenthesesInText(const tstring& text, bool logFailure) {
    return ExpandParentheses(text, logFailure, nullptr);
}

tstring CVarParserMgr::EvalText(const tstring& arg) { return EvalBracesInText(NHelper::removeQuotes(arg), true); }

// In the three forms below the expanded text is evaluated again, so the string values of
// its {{...}} groups are handed over as values: a text a variable holds is never read as
// an expression.
tstring CVarParserMgr::EvalTextWithParentheses(const tstring& arg) {
    Calc::Splices splices;
    const tstring expanded = ExpandBraces(NHelper::removeQuotes(arg), true, &splices, &splices);
    return ExpandParentheses(expanded, true, &splices);
}

tstring CVarParserMgr::EvalToString(const tstring& arg) {
    Calc::Splices splices;
    const tstring expanded = ExpandBraces(NHelper::removeQuotes(arg), true, &splices, &splices);
    const TokenPtr value = _varparser->Evaluate(expanded, true, &splices);
    if (value->IsNumber()) return fmt::format(L"{:f}", value->number);
    return NHelper::removeQuotes(value->literal);
}

std::pair<double, bool> CVarParserMgr::EvalToNumber(const tstring& arg) {
    Calc::Splices splices;
    const tstring expanded = ExpandBraces(NHelper::removeQuotes(arg), true, &splices, &splices);
    const TokenPtr value = _varparser->Evaluate(expanded, true, &splices);
    if (value->IsNumber()) return {value->number, false};
    LogOrPrint(fmt::format(L"{} does not evaluate to a number. result: '{}'", arg, value->literal), LOG_ERROR);
    return {0.0, true};
}

}  // namespace tdl
