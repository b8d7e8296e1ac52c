/*
 * Writes the log lines for printPool, which calls these while holding the pool's mutex.
 */
#include "88.Managers/ResourceMgrs/00/ResourcePool.h"

#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::ResourcePool {

void LogPoolEmpty() { LogOrPrint(tstring(L"[ResourcePool::printPool] pool empty"), LOG_INFO); }

// The count includes the pool's own reference, so 1 means unused elsewhere.
void LogPoolEntry(const tstring& name, long useCount) {
    LogOrPrint(fmt::format(L"[ResourcePool::printPool] pool contents. name:'{}' use_count:{}", name, useCount),
               LOG_INFO);
}

}  // namespace tdl::ResourcePool
