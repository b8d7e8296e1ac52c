#include <optional>

#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/VarParserMgr/Modules/BuiltinArgs.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperText.h"

// Whether an engine key is free, went down or is held in the current input frame.
namespace tdl {

namespace {

using Calc::Token;
using Calc::VarParser;
using namespace Calc::Builtin;

// The key's state now, or INVALID input for a name that has no state (no key of that
// name, or no input manager to hold key states).
template <class Test>
TokenPtr AnswerForKey(const Args& args, VarParser& parser, Test test) {
    if (args.size() != 1 || !IsString(args[0])) return InvalidInput(parser);
    std::optional<TdlKeyStateInfo> info;
    if (CInputMgr::Exists()) {
        info = CInputMgr::GetInstance().FindTdlKeyStateInfo(NHelper::removeQuotes(args[0]->literal));
    }
    if (!info) return InvalidInput(parser);
    return std::make_shared<Token>(test(info->state));
}

TokenPtr tdKeyFree(const Args& args, VarParser& parser) {
    return AnswerForKey(args, parser, [](TdlKeyState s) { return s == TdlKeyState::up || s == TdlKeyState::none; });
}

TokenPtr tdKeyDown(const Args& args, VarParser& parser) {
    return AnswerForKey(args, parser, [](TdlKeyState s) { return s == TdlKeyState::down; });
}

// Held for longer than one frame: the frame right after the key went down answers false.
TokenPtr tdKeyPressed(const Args& args, VarParser& parser) {
    return AnswerForKey(args, parser, [](TdlKeyState s) { return s == TdlKeyState::pressed; });
}

}  // namespace

void CVarParserMgr::RegisterKeyFunctions() {
    RegisterFunction(L"tdKeyFree", tdKeyFree);
    RegisterFunction(L"tdKeyDown", tdKeyDown);
    RegisterFunction(L"tdKeyPressed", tdKeyPressed);
}

}  // namespace tdl
