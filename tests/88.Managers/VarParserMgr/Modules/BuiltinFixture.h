#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/xchar.h>

#include "../ExprFixture.h"
#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"

namespace tdl::test {

using TokenPtr = std::shared_ptr<Calc::Token>;

// A value in one line: 3 (INTEGER), 2f / 1.5f / nanf (FLOAT), "text" (the STRING's
// stored text, quotes and escapes as they are), true, undefined, invalid, [a, b] and
// {key: value} with the keys in order.
inline std::wstring Dump(const Calc::Token& t) {
    using Calc::TokenType;
    if (const auto* list = dynamic_cast<const Calc::ListToken*>(&t)) {
        std::wstring out = L"[";
        for (const auto& element : list->elements) out += (out.size() > 1 ? L", " : L"") + Dump(*element);
        return out + L"]";
    }
    if (const auto* map = dynamic_cast<const Calc::HashMapToken*>(&t)) {
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        for (const auto& [key, value] : map->entries) entries.emplace_back(key, Dump(*value));
        std::sort(entries.begin(), entries.end());
        std::wstring out = L"{";
        for (const auto& [key, value] : entries) out += (out.size() > 1 ? L", " : L"") + key + L": " + value;
        return out + L"}";
    }
    switch (t.type) {
        case TokenType::INTEGER: return std::to_wstring(static_cast<long long>(t.number));
        case TokenType::FLOAT: return std::isnan(t.number) ? L"nanf" : fmt::format(L"{}f", t.number);
        default: return t.literal;
    }
}

inline TokenPtr Int(double v) { return std::make_shared<Calc::Token>(Calc::TokenType::INTEGER, v); }
inline TokenPtr Float(double v) { return std::make_shared<Calc::Token>(Calc::TokenType::FLOAT, v); }
inline TokenPtr Str(const std::wstring& unquoted) { return Calc::Token::MakeString(unquoted); }

inline TokenPtr List(std::initializer_list<TokenPtr> elements) {
    auto list = std::make_shared<Calc::ListToken>();
    list->elements.assign(elements.begin(), elements.end());
    return list;
}

inline TokenPtr Map(std::initializer_list<std::pair<std::wstring, TokenPtr>> entries) {
    auto map = std::make_shared<Calc::HashMapToken>();
    for (const auto& [key, value] : entries) map->entries.emplace(key, value);
    return map;
}

// One call of a built-in function as a script writes it, with the answer, the messages
// the call left in the evaluator's error list (joined with " | ") and, optionally, the
// value a variable holds afterwards.
struct CallCase {
    const char* name;
    const wchar_t* call;
    const wchar_t* answer;
    const wchar_t* errors = L"";
    const wchar_t* variable = nullptr;
    const wchar_t* variableAfter = L"";
};

// The expression fixture with the variables of a case table: SetVariables runs before every
// case, so each case starts from the same values.
class BuiltinTest : public ExprTest {
protected:
    virtual void SetVariables() {}

    std::wstring Errors() const {
        std::wstring joined;
        for (const std::wstring& message : parser().Errors()) joined += (joined.empty() ? L"" : L" | ") + message;
        return joined;
    }

    void RunCases(const CallCase* cases, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const CallCase& c = cases[i];
            SCOPED_TRACE(c.name);
            CoreHelper::SysVars().userVars.getCurVal(false).clear();
            SetVariables();
            const TokenPtr answer = parser().Evaluate(c.call, false);
            EXPECT_EQ(Dump(*answer), c.answer);
            EXPECT_EQ(Errors(), c.errors);
            if (c.variable) {
                EXPECT_EQ(Dump(*User(c.variable).value), c.variableAfter);
            }
        }
    }
    template <std::size_t N>
    void RunCases(const CallCase (&cases)[N]) {
        RunCases(cases, N);
    }
};

}  // namespace tdl::test
