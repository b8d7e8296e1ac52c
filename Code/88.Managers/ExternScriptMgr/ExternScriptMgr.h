#pragma once

#include <map>
#include <memory>
#include <string>

#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

struct lua_State;

namespace tdl {

class PendingRelease;

// The engine's one Lua state: runs the Lua code that script commands hand it or that it
// reads from Scripts/, and gives that code ten td* functions to drive the engine with
// (command lines, variables, the log, the system message boxes, file tests, parser
// release). The state lives on between scripts, so what one defines stays for the next,
// until a script fails: then it is built anew. Core thread only.
class CExternScriptMgr : public CoreUtility::Singleton<CExternScriptMgr> {
public:
    CExternScriptMgr();
    virtual ~CExternScriptMgr();
    CExternScriptMgr(const CExternScriptMgr&) = delete;
    CExternScriptMgr& operator=(const CExternScriptMgr&) = delete;

    // Closes the state, if any, and builds a new one with the standard libraries and the
    // engine's functions.
    void Init();
    // Runs `code` as one chunk; `name` is the code as the author wrote it (the code itself
    // when empty), which names the chunk in the error message and in Lua's own. With a
    // parser id of 0 or more, that parser's WAIT_EXTERNAL_SCRIPT_FINISH is released once the
    // chunk has returned. Whether it compiled and ran without error; a failure restarts the
    // state once the outermost run has returned.
    bool Load(int parser_id, const tstring& code, const tstring& name);
    // Reads a Lua file (quotes removed, default folder Scripts/) and runs it; a parser id of
    // 0 or more is released after the file ran, as for code. Lua names the file's lines by
    // the name as written: "rules.lua:3: ...".
    bool LoadFile(const tstring& file_name, int parser_id = -1);

    // Releases the parser with this unique id if it waits in WAIT_EXTERNAL_SCRIPT_FINISH:
    // at once outside play mode, in play mode when the frame drains the core's event queue.
    void SignalParseComplete(int parser_id);
    lua_State* State() const { return _lua; }

private:
    // Runs the chunk under `shown` in the error message and `chunkName` in Lua's (its
    // conventions: "@file" names a file, other text the code).
    bool Run(int parser_id, const tstring& code, const tstring& shown, const std::string& chunkName);
    // Builds the state anew after a failed run, once no run is under way on it.
    void RestartIfPending();

    lua_State* _lua = nullptr;
    // Depth of Load calls in progress: a chunk can run another through tdCmd.
    int _depth = 0;
    // A run failed: the state is restarted once the outermost run has returned, since the
    // outer chunk still runs on it (or as the next run starts, when the report of the failure
    // ran out of memory).
    bool _restartPending = false;
    // The releases that sit in the core's event queue, by parser id: a second release of
    // the same parser shares the first one's.
    std::map<int, std::weak_ptr<PendingRelease>> _pendingReleases;
};

}  // namespace tdl
