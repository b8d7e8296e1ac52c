#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/Modules/BuiltinArgs.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

// Constants and settings of the running engine, under the group name tdSystem. This build
// runs on a Linux desktop: a window of any size, closed by the player.
namespace tdl {

namespace {

using Calc::ListToken;
using Calc::Token;
using Calc::TokenType;
using Calc::VarParser;
using namespace Calc::Builtin;

TokenPtr Integer(double value) { return std::make_shared<Token>(TokenType::INTEGER, value); }

TokenPtr SizeList(const CoreMath::Vector2<int>& size) {
    auto list = std::make_shared<ListToken>();
    list->elements.push_back(Integer(size.x));
    list->elements.push_back(Integer(size.y));
    return list;
}

// A function without arguments.
template <class Value>
CVarParserMgr::BuiltinFunction Constant(Value value) {
    return [value](const Args& args, VarParser& parser) -> TokenPtr {
        if (!args.empty()) return InvalidInput(parser);
        return value();
    };
}

// The size the host's window reports, which can differ from the size last asked for.
TokenPtr WindowSize() {
    HostApp* app = CoreHelper::App();
    if (!app) return Token::MakeInvalid();
    CoreMath::Vector2<int> size;
    app->GetWindowSize(size);
    return SizeList(size);
}

TokenPtr IsPausingLowerScripts() {
    return std::make_shared<Token>(CoreHelper::SysVars().prevent_scripts_under_unique_id.getCurVal(true) >= 0);
}

}  // namespace

void CVarParserMgr::RegisterSystemFunctions() {
    RegisterFunction(L"tdSystem::InputType", Constant([] { return Integer(CoreHelper::CoreVars().inputType); }));
    RegisterFunction(L"tdSystem::WindowMode", Constant([] { return Integer(CoreHelper::CoreVars().windowMode); }));
    RegisterFunction(L"tdSystem::WindowSize", Constant(WindowSize));
    RegisterFunction(L"tdSystem::ViewportSize", Constant([] { return SizeList(CoreHelper::CoreVars().viewportSize); }));
    RegisterFunction(L"tdSystem::IsFixedWindowSize", Constant([] { return Token::MakeFalse(); }));
    RegisterFunction(L"tdSystem::IsRunForever", Constant([] { return Token::MakeFalse(); }));
    RegisterFunction(L"tdSystem::IsDesktop", Constant([] { return std::make_shared<Token>(CoreHelper::IsDesktop()); }));
    RegisterFunction(L"tdSystem::IsPausingLowerScripts", Constant(IsPausingLowerScripts));
}

}  // namespace tdl
