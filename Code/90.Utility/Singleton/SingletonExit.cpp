#include "90.Utility/Singleton/SingletonExit.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

namespace tdl::CoreUtility {

const char* const kSingletonOrder[26] = {
    "tdl::CStreamLoadMgr",   "tdl::CLogMgr",     "tdl::CCommandMgr",       "tdl::CoreMgr",    "tdl::CParserMgr",
    "tdl::CVarParserMgr",    "tdl::CVNLayerMgr", "tdl::CRenderMgr",        "tdl::CInputMgr",  "tdl::NDialog",
    "tdl::CExternScriptMgr", "tdl::CTextureMgr", "tdl::CGameStateMgr",     "tdl::CObjMgr",    "tdl::CAudioMgr",
    "tdl::CFontMgr",         "tdl::CBufferMgr",  "tdl::CPathfinderMgr",    "tdl::CCSVMgr",    "tdl::CColliderMgr",
    "tdl::CTweenMgr",        "tdl::CTimeMgr",    "tdl::CTilemapBufferMgr", "tdl::CCameraMgr", "tdl::CShaderMgr",
    "tdl::CPickingMgr",
};

namespace {

struct Entry {
    int rank;  // position in kSingletonOrder; types outside it rank after all of them
    void (*destroyAtExit)();
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    bool handlerInstalled = false;
};

// Never destroyed: holders register during static initialisation and are cleaned up by
// an exit handler, after every other static may already be gone.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

int rankOf(const std::string& typeName) {
    const auto* found = std::find(std::begin(kSingletonOrder), std::end(kSingletonOrder), typeName);
    return static_cast<int>(found - std::begin(kSingletonOrder));
}

}  // namespace

bool RegisterSingletonExit(const std::string& typeName, void (*destroyAtExit)()) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries.push_back(Entry{rankOf(typeName), destroyAtExit});
    if (!r.handlerInstalled) {
        r.handlerInstalled = true;
        std::atexit(&RunSingletonExitCleanups);
    }
    return true;
}

void RunSingletonExitCleanups() {
    std::vector<Entry> entries;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        entries = r.entries;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.rank > b.rank; });
    for (const Entry& entry : entries) entry.destroyAtExit();
}

}  // namespace tdl::CoreUtility
