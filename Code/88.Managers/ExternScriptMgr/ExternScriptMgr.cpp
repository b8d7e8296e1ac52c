#include "88.Managers/ExternScriptMgr/ExternScriptMgr.h"

#include <lauxlib.h>
#include <lua.h>

#include <string>
#include <string_view>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "88.Managers/ExternScriptMgr/PendingRelease.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Text/Utf8.h"

namespace tdl {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The message of a failed run on top of the stack: Lua's text, or the kind of a value
// that has none (a table raised as the error, say).
tstring ErrorText(lua_State* lua) {
    if (!lua_isstring(lua, -1))
        return fmt::format(L"(error object is a {} value)", NHelper::utf8ToWide(luaL_typename(lua, -1)));
    std::size_t length = 0;
    const char* bytes = lua_tolstring(lua, -1, &length);
    return NHelper::utf8ToWideEscaped(std::string_view(bytes, length));
}

// Puts the stack back to its height before a run, however the run's report ends: memory may
// run out while a long error message is formatted, which refuses the command that ran it.
class StackHeight {
public:
    explicit StackHeight(lua_State* lua) : _lua(lua), _top(lua_gettop(lua)) {}
    ~StackHeight() { lua_settop(_lua, _top); }
    StackHeight(const StackHeight&) = delete;
    StackHeight& operator=(const StackHeight&) = delete;

private:
    lua_State* _lua;
    int _top;
};

// Whether the log is to be the same in every run (a run at a fixed step). Lua's memory
// figure is not: Lua seeds its string hashes from addresses and the clock, so `pairs` walks a
// table in another order in each process, leaving other garbage behind it.
bool LogRepeats() { return CLogMgr::Exists() && CLogMgr::GetInstance().NumbersFrames(); }

}  // namespace

CExternScriptMgr::CExternScriptMgr() { Init(); }

CExternScriptMgr::~CExternScriptMgr() {
    if (_lua) lua_close(_lua);
    _lua = nullptr;
}

bool CExternScriptMgr::Load(int parser_id, const tstring& code, const tstring& name) {
    // Named by what the author wrote: the release of a waiting parser runs from here once
    // the chunk has returned (appended to the code it would break a chunk that ends in
    // `return`), so it is no part of the code nor of its name.
    const tstring& shown = name.empty() ? code : name;
    return Run(parser_id, code, shown, NHelper::wideToUtf8(shown));
}

bool CExternScriptMgr::Run(int parser_id, const tstring& code, const tstring& shown, const std::string& chunkName) {
    if (!TDL_CHECK_AS(_lua != nullptr, "p_lua")) return false;
    // A failed run whose report memory ran out for left its restart to this one.
    RestartIfPending();
    const std::string bytes = NHelper::wideToUtf8(code);

    bool ran = false;
    {
        const StackHeight height(_lua);
        ++_depth;
        int status = luaL_loadbuffer(_lua, bytes.data(), bytes.size(), chunkName.c_str());
        if (status == LUA_OK) status = lua_pcall(_lua, 0, LUA_MULTRET, 0);
        --_depth;
        ran = status == LUA_OK;
        if (!ran) {
            _restartPending = true;
            LogOrPrint(fmt::format(L"(CExternScriptMgr::Load) \nscript: '{}'\nis not valid.\nerror: '{}'\n[WARNING: "
                                   L"will restart lua VM]",
                                   shown, ErrorText(_lua)),
                       LOG_ERROR);
        }
    }
    RestartIfPending();
    if (ran && parser_id >= 0) SignalParseComplete(parser_id);
    if (_lua) {
        if (!LogRepeats()) LogOrPrint(fmt::format(L"Lua memory used:{}KB", lua_gc(_lua, LUA_GCCOUNT, 0)), LOG_INFO);
        lua_gc(_lua, LUA_GCCOLLECT, 0);
    }
    return ran;
}

bool CExternScriptMgr::LoadFile(const tstring& file_name, int parser_id) {
    const NFilepath path = NFilepath::CreateFromScriptPath(L"Scripts/", file_name);
    const std::shared_ptr<NStream> stream =
        CStreamLoadMgr::Exists()
            ? CStreamLoadMgr::GetInstance().get_stream(path, StreamLifetime::temporary, StreamDirectory::data)
            : nullptr;
    std::optional<tstring> text;
    if (stream) {
        std::string_view bytes = stream->content();
        if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
        text = platform::DecodeUtf8(bytes);
    }
    if (!text) {
        LogOrPrint(fmt::format(L"[CExternScriptMgr::LoadFile] FAILED! script: {}", path.GetText()), LOG_ERROR);
        return false;
    }
    // As the author wrote it, relative to the project: a place in the project's files, and
    // the same on every machine.
    const tstring written = NHelper::removeQuotes(file_name);
    return Run(parser_id, *text, written, "@" + NHelper::wideToUtf8(written));
}

void CExternScriptMgr::RestartIfPending() {
    // A nested run shares the state with the chunk that started it: the restart waits
    // until that chunk has returned.
    if (_depth > 0 || !_restartPending) return;
    _restartPending = false;
    Init();
}

void CExternScriptMgr::SignalParseComplete(int parser_id) {
    Parser* parser = CParserMgr::Exists() ? CParserMgr::GetInstance().GetParserByUniqueId(parser_id) : nullptr;
    if (!parser || parser->getParserState() != ParserState::WAIT_EXTERNAL_SCRIPT_FINISH) return;
    CoreState* core = CoreHelper::IsGameplayMode() ? CoreState::Current() : nullptr;
    if (!core) {
        PendingRelease::ReleaseIfWaiting(parser_id);
        return;
    }
    std::erase_if(_pendingReleases, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<PendingRelease> release = _pendingReleases[parser_id].lock();
    if (!release) {
        release = std::make_shared<PendingRelease>(parser_id);
        _pendingReleases[parser_id] = release;
    }
    EventFunction ef;
    ef.kind = EventKind::command_line;
    ef.name = fmt::format(L"lua: TdSignalExternalParseComplete({});", parser_id);
    ef.body = [release] { release->Run(); };
    core->PushEventFunction(ef, 0);
}

}  // namespace tdl
