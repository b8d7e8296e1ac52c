#include "88.Managers/VarParserMgr/SharedText.h"

#include <typeinfo>

namespace tdl {

bool IsSharedText(const Calc::Token& value) {
    return value.type == Calc::TokenType::STRING && value.literal.size() >= kSharedTextLength &&
           typeid(value) == typeid(Calc::Token);
}

// A load or a rollback copies whole tables, and would otherwise copy a long text each time.
std::shared_ptr<Calc::Token> CopyOfValue(const std::shared_ptr<Calc::Token>& value) {
    const Calc::Token& token = *value;
    if (typeid(token) != typeid(Calc::Token)) return token.Clone();
    if (IsSharedText(token)) return value;
    return std::make_shared<Calc::Token>(token);
}

}  // namespace tdl
