#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdlib>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/ExternScriptMgr/ExternScriptMgr.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Text/Utf8.h"

// The Lua state and the td* functions it gives scripts. A wrong argument raises the Lua
// error "input error", which ends the chunk; the C++ build of Lua unwinds the function's
// objects on the way out.

namespace tdl {

namespace {

[[noreturn]] void InputError(lua_State* lua) {
    luaL_error(lua, "input error");
    std::abort();  // never reached: the error leaves the function
}

void CheckCount(lua_State* lua, int count) {
    if (lua_gettop(lua) != count) InputError(lua);
}

// A string argument: a string or a number, UTF-8 without a NUL byte.
tstring StringArg(lua_State* lua, int index) {
    if (!lua_isstring(lua, index)) InputError(lua);
    std::size_t length = 0;
    const char* bytes = lua_tolstring(lua, index, &length);
    const std::string_view view(bytes, length);
    std::optional<tstring> text;
    if (view.find('\0') == std::string_view::npos) text = platform::DecodeUtf8(view);
    if (!text) InputError(lua);
    return std::move(*text);
}

void PushText(lua_State* lua, const tstring& text) {
    const std::string bytes = NHelper::wideToUtf8(text);
    lua_pushlstring(lua, bytes.data(), bytes.size());
}

int TdSignalExternalParseComplete(lua_State* lua) {
    CheckCount(lua, 1);
    if (!lua_isnumber(lua, 1)) InputError(lua);
    const int id = NHelper::doubleToInt32(lua_tonumberx(lua, 1, nullptr));
    if (CExternScriptMgr::Exists()) CExternScriptMgr::GetInstance().SignalParseComplete(id);
    return 0;
}

// The parser that Lua's command lines run for: the one parsing at that moment, else the
// base parser; null without parsers.
Parser* LuaParser() {
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return nullptr;
    CParserMgr& parsers = CParserMgr::GetInstance();
    Parser* parsing = parsers.CurParser_Parsing_Optional();
    return parsing ? parsing : parsers.BaseParser();
}

int TdCmd(lua_State* lua) {
    CheckCount(lua, 1);
    ParseHandler handler(StringArg(lua, 1), ParseType::other_source);
    handler.source_text = L"lua";
    const Parser* parser = LuaParser();
    ParseHandler::DispatchLine(parser ? parser->run_info.unique_id : -1, handler);
    return 0;
}

int TdGetVar(lua_State* lua) {
    CheckCount(lua, 1);
    const tstring name = StringArg(lua, 1);
    tstring text;
    if (CVarParserMgr::Exists()) text = CVarParserMgr::GetInstance().getVariableValue(name, false)->GetText();
    PushText(lua, text);
    return 1;
}

// `var`, `datavar` or `globalvar` with "name = value": the value is read as such a
// command line reads it. Its errors stand at the script line that runs the Lua code.
int SetVariable(lua_State* lua, CCommandMgr::CommandSlot command) {
    CheckCount(lua, 2);
    ParseInfo info;
    info.tokens = {L"var", StringArg(lua, 1), L"=", StringArg(lua, 2)};
    info.line = NHelper::joinTokens(info.tokens);
    info.line_non_parsed = info.line;
    info.parse_type = ParseType::own_script;
    // On behalf of the parser the Lua code runs for: `var` makes a variable of that
    // script, and without a parser it could make none.
    info.SetSourceParser(LuaParser());
    std::ignore = CCommandMgr::RunHandler(command, info);
    return 0;
}

int TdSetVar(lua_State* lua) { return SetVariable(lua, &CommandTable::var); }
int TdSetDataVar(lua_State* lua) { return SetVariable(lua, &CommandTable::datavar); }
int TdSetGlobalVar(lua_State* lua) { return SetVariable(lua, &CommandTable::globalvar); }

int TdLog(lua_State* lua) {
    CheckCount(lua, 1);
    const tstring text = StringArg(lua, 1);
    if (CLogMgr::Exists()) {
        CLogMgr::GetInstance().Log(text, LOG_INFO, false);
    } else {
        LogOrPrint(text, LOG_INFO);
    }
    return 0;
}

// The system message or error command with the text after its heading.
int SystemCommand(lua_State* lua, CCommandMgr::CommandSlot command, const wchar_t* word, const wchar_t* heading) {
    CheckCount(lua, 1);
    ParseInfo info;
    info.tokens = {word, heading + StringArg(lua, 1)};
    info.parse_type = ParseType::own_script;
    std::ignore = CCommandMgr::RunHandler(command, info);
    return 0;
}

int TdSystemMessage(lua_State* lua) {
    return SystemCommand(lua, &CommandTable::SystemMessage, L"SystemMessage", L"[Lua message]\n");
}
int TdSystemError(lua_State* lua) {
    return SystemCommand(lua, &CommandTable::SystemError, L"SystemError", L"[Lua error]\n");
}

int TdFileExists(lua_State* lua) {
    CheckCount(lua, 1);
    const NFilepath path(StringArg(lua, 1));
    const bool exists =
        CStreamLoadMgr::Exists() &&
        CStreamLoadMgr::GetInstance().get_stream(path, StreamLifetime::temporary, StreamDirectory::data) != nullptr;
    lua_pushboolean(lua, exists ? 1 : 0);
    return 1;
}

// An error outside any protected call; Lua aborts once this returns.
int Panic(lua_State* lua) {
    const char* message = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "(no message)";
    LogOrPrint(fmt::format(L"[CExternScriptMgr] lua panic: {}", NHelper::utf8ToWide(message)), LOG_ERROR);
    return 0;
}

struct Global {
    const char* name;
    lua_CFunction function;
};

// ORDER: the order in which the functions are registered.
constexpr Global kGlobals[] = {
    {"tdSignalExternalParseComplete", TdSignalExternalParseComplete},
    {"tdCmd", TdCmd},
    {"tdGetVar", TdGetVar},
    {"tdSetVar", TdSetVar},
    {"tdSetDataVar", TdSetDataVar},
    {"tdSetGlobalVar", TdSetGlobalVar},
    {"tdLog", TdLog},
    {"tdSystemMessage", TdSystemMessage},
    {"tdSystemError", TdSystemError},
    {"tdFileExists", TdFileExists},
};
static_assert(std::size(kGlobals) == 10);

// Runs the td* function of kGlobals its upvalue names. Memory running out in it raises the
// Lua error "<name> failed: memory ran out": Lua would otherwise catch the exception itself
// and report whatever value stood on top of its stack as the error.
int Guarded(lua_State* lua) {
    const Global& global = kGlobals[static_cast<std::size_t>(lua_tointeger(lua, lua_upvalueindex(1)))];
    try {
        return global.function(lua);
    } catch (const std::bad_alloc&) {
        // Raised below, once the exception is over.
    }
    const std::string message = fmt::format("{} failed: memory ran out", global.name);
    return luaL_error(lua, "%s", message.c_str());
}

}  // namespace

void CExternScriptMgr::Init() {
    if (_lua) lua_close(_lua);
    _lua = luaL_newstate();
    if (!_lua) {
        LogOrPrint(tstring(L"[CExternScriptMgr::Init] could not create the lua state"), LOG_ERROR);
        return;
    }
    lua_atpanic(_lua, Panic);
    luaL_openlibs(_lua);
    for (std::size_t i = 0; i < std::size(kGlobals); ++i) {
        lua_pushinteger(_lua, static_cast<lua_Integer>(i));
        lua_pushcclosure(_lua, Guarded, 1);
        lua_setglobal(_lua, kGlobals[i].name);
    }
}

}  // namespace tdl
