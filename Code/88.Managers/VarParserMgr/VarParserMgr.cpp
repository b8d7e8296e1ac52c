#include "88.Managers/VarParserMgr/VarParserMgr.h"

#include <algorithm>
#include <utility>

#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {
// A group's value as text at the end of `output`, the text Token::GetText gives. An integer
// or a truth value, the usual values of a line of {{...}} arithmetic and conditions, is
// written in place, without a string of its own; a number has no token to ask.
void AppendValueText(tstring& output, const Calc::VarParser::Value& value) {
    switch (value.type) {
        case Calc::TokenType::INTEGER: NHelper::appendInt32(output, NHelper::doubleToInt32(value.number)); return;
        case Calc::TokenType::FLOAT: output += Calc::Token(value.type, value.number).GetText(); return;
        case Calc::TokenType::BTRUE:
        case Calc::TokenType::BFALSE:
            // Their text is their literal.
            output += value.token->literal;
            return;
        default: output += value.token->GetText();
    }
}

// Says that the values of a text would make it grow past the bound; its placeholders are
// shown as such.
void LogRefusedGrowth(std::wstring_view text, const Calc::Splices* in) {
    const tstring shown(text);
    Calc::ValueBounds::LogGrowthRefused(in ? in->Marked(shown) : shown);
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
    tstring output;
    ExpandBraces(text, nullptr, logFailure, in, out, output);
    return output;
}

void CVarParserMgr::ExpandBraces(std::wstring_view text, const BraceGroups* groups, bool logFailure,
                                 const Calc::Splices* in, Calc::Splices* out, tstring& output) {
    output.clear();
    // The expanded text is seldom much longer than the source.
    if (output.capacity() < text.size()) output.reserve(text.size());
    // Every character between a group's braces belongs to its expression, so the
    // expression is read where it stands in the text.
    bool expanded = true;
    bool tooLong = false;
    const auto expand = [&](BraceGroups::Kind kind, std::size_t start, std::size_t length) {
        // Runs kept as they are, the most pieces of a line, are copied here.
        if (kind == BraceGroups::Kind::literal) {
            output.append(text.data() + start, length);
            return;
        }
        expanded = expanded && ExpandBracePiece(kind, text.substr(start, length), logFailure, in, out, output);
        // No group is evaluated once the text has grown past the bound.
        if (expanded && !Calc::ValueBounds::GrowthFits(text.size(), output.size())) {
            expanded = false;
            tooLong = true;
        }
    };
    bool changes = false;
    if (groups) {
        changes = groups->Changes();
        for (const BraceGroups::Piece& piece : groups->Pieces()) expand(piece.kind, piece.start, piece.length);
    } else {
        changes = BraceGroups::Scan(text, expand);
    }
    if (tooLong) LogRefusedGrowth(text, in);
    if (!changes || !expanded) output.assign(text);
}

bool CVarParserMgr::ExpandBracePiece(BraceGroups::Kind kind, std::wstring_view piece, bool logFailure,
                                     const Calc::Splices* in, Calc::Splices* out, tstring& output) {
    if (kind == BraceGroups::Kind::nested) {
        LogOrPrint(tstring(L"found bracket inside bracket. invalid."), LOG_ERROR);
        return false;
    }
    Calc::VarParser::Value value = _varparser->EvaluateValue(piece, logFailure, in);
    if (out && value.type == Calc::TokenType::STRING) {
        output += out->Add(std::move(value.token));
    } else {
        AppendValueText(output, value);
    }
    return true;
}

tstring CVarParserMgr::ExpandParentheses(std::wstring_view text, bool logFailure, const Calc::Splices* in) {
    // Without a "(" every character is kept as it is.
    if (text.find(L'(') == std::wstring_view::npos) return in ? in->Restore(tstring(text)) : tstring(text);
    tstring output;
    tstring buffer;
    bool inQuotes = false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (depth == 0 && BraceGroups::QuoteFlips(text, i)) inQuotes = !inQuotes;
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
        // Each value is a string within the bound, but not the text that many of them make.
        if (!Calc::ValueBounds::GrowthFits(text.size(), output.size())) {
            LogRefusedGrowth(text, in);
            return tstring(text);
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

tstring CVarParserMgr::EvalToString(const tstring& arg) { return EvalToStringChecked(arg, true).first; }

std::pair<tstring, bool> CVarParserMgr::EvalToStringChecked(const tstring& arg, bool logFailure) {
    Calc::Splices splices;
    const tstring expanded = ExpandBraces(NHelper::removeQuotes(arg), logFailure, &splices, &splices);
    const TokenPtr value = _varparser->Evaluate(expanded, logFailure, &splices);
    if (value->IsNumber()) return {fmt::format(L"{:f}", value->number), false};
    return {NHelper::removeQuotes(value->literal), value->type == Calc::TokenType::INVALID};
}

tstring CVarParserMgr::EvalToStringWatched(const tstring& arg, WatchReport& report) {
    WatchedNames names{std::move(report.missing), report.missing};
    report.missing.clear();
    // The watch before is put back however the evaluation ends; an evaluation run by this
    // one (a built-in function's) is watched with this one's names.
    struct Restore {
        WatchedNames*& slot;
        WatchedNames* before;
        ~Restore() { slot = before; }
    } const restore{_watched, std::exchange(_watched, &names)};
    auto [value, failed] = EvalToStringChecked(arg, !report.failed);
    report.failed = failed;
    return value;
}

bool CVarParserMgr::WatchedNames::Said(const tstring& name) {
    const auto holds = [&name](const std::vector<tstring>& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (holds(found)) return true;
    found.push_back(name);
    return holds(said);
}

std::pair<double, bool> CVarParserMgr::EvalToNumber(const tstring& arg) {
    Calc::Splices splices;
    const tstring expanded = ExpandBraces(NHelper::removeQuotes(arg), true, &splices, &splices);
    const Calc::VarParser::Value value = _varparser->EvaluateValue(expanded, true, &splices);
    if (Calc::IsNumberType(value.type)) return {value.number, false};
    LogOrPrint(fmt::format(L"{} does not evaluate to a number. result: '{}'", arg, value.token->literal), LOG_ERROR);
    return {0.0, true};
}

}  // namespace tdl
