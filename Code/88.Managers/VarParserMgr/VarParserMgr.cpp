#include "88.Managers/VarParserMgr/VarParserMgr.h"

#include "80.Obj/00/ObjectScriptHooks.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {
bool QuoteFlips(const tstring& text, std::size_t i) { return text[i] == L'"' && (i == 0 || text[i - 1] != L'\\'); }

// A group's value as text at the end of `output`, the text Token::GetText gives. An integer,
// the usual value of a line of {{...}} arithmetic, is written in place, without a string of
// its own.
void AppendValueText(tstring& output, const Calc::Token& value) {
    if (value.type == Calc::TokenType::INTEGER) {
        NHelper::appendInt32(output, NHelper::doubleToInt32(value.number));
    } else {
        output += value.GetText();
    }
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
    _lastCalled = nullptr;
    _functions.clear();
    _varparser.reset();
}

Calc::VarParser* CVarParserMgr::GetVarParser() {
    TDL_CHECK(_varparser);
    return _varparser.get();
}

tstring CVarParserMgr::ExpandBraces(const tstring& text, bool logFailure, const Calc::Splices* in, Calc::Splices* out) {
    const std::size_t size = text.size();
    // Plain characters are copied in runs: `copied` is where the run not yet in `output`
    // starts. A text that opens no group and drops no brace is given back as it is.
    tstring output;
    bool changed = false;
    std::size_t copied = 0;
    const auto copyRunTo = [&](std::size_t end) {
        if (!changed) {
            // The expanded text is seldom much longer than the source.
            output.reserve(size);
            changed = true;
        }
        output.append(text, copied, end - copied);
    };
    // Every character between a group's braces belongs to its expression, so the
    // expression is read where it stands in the text.
    std::size_t groupStart = 0;
    bool inQuotes = false;
    bool inGroup = false;
    for (std::size_t i = 0; i < size; ++i) {
        const wchar_t c = text[i];
        if (c != L'"' && c != L'{' && c != L'}') continue;
        if (QuoteFlips(text, i)) inQuotes = !inQuotes;
        if (inQuotes) continue;
        if (c == L'{' && i + 1 < size && text[i + 1] == L'{') {
            if (inGroup) {
                LogOrPrint(tstring(L"found bracket inside bracket. invalid."), LOG_ERROR);
                return text;
            }
            copyRunTo(i);
            inGroup = true;
            ++i;
            groupStart = i + 1;
        } else if (c == L'}' && i > 0 && text[i - 1] == L'}') {
            if (inGroup) {
                // The first brace of the closing pair is no part of the expression.
                std::wstring_view expression(text.data() + groupStart, i - groupStart);
                if (!expression.empty() && expression.back() == L'}') expression.remove_suffix(1);
                const TokenPtr value = _varparser->Evaluate(expression, logFailure, in);
                if (out && value->type == Calc::TokenType::STRING) {
                    output += out->Add(value);
                } else {
                    AppendValueText(output, *value);
                }
                inGroup = false;
            } else {
                // A closing pair without a group: its second brace is dropped.
                copyRunTo(i);
            }
            copied = i + 1;
        }
    }
    if (!changed) return text;
    // An unclosed group is dropped with its text.
    if (!inGroup) output.append(text, copied, size - copied);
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
