#include "88.Managers/ResourceMgrs/00/ResourceMgrAbstract.h"

#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::ResourceMgrDetail {

tstring GetResourceClockLabel(const NFilepath& path) { return fmt::format(L"[GetResource] {}", path.GetText()); }

void LogLoadFailed(const NFilepath& path) {
    LogOrPrint(fmt::format(L"\n[GetResource] loadFromStream FAILED. filepath: '{}' \n\n", path.GetText()), LOG_ERROR);
}

void LogFailedBefore(const NFilepath& path) {
    LogOrPrint(fmt::format(L"failed to load: '{}'", path.GetText()), LOG_ERROR);
}

}  // namespace tdl::ResourceMgrDetail
