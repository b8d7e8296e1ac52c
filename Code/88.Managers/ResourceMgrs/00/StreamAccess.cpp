/*
 * Publishes one access pointer process-wide and withholds it while no loader exists.
 */
#include "88.Managers/ResourceMgrs/00/StreamAccess.h"

#include <atomic>

namespace tdl {

namespace {
std::atomic<const StreamAccess*> g_access{nullptr};
}

void StreamAccess::Install(const StreamAccess* access) { g_access.store(access); }

const StreamAccess* StreamAccess::Loader() {
    // Read once, so the checks and the result use the same pointer.
    const StreamAccess* access = g_access.load();
    return access != nullptr && access->exists() ? access : nullptr;
}

}  // namespace tdl
