/*
 * Adding bytes raises an atomic total first and then compares it with a BoundView, so the new
 * resource counts in its own check. The core thread reads that view from the core's state and
 * publishes it under publishedMutex; other threads copy the last published one. Past the bound,
 * ReportOverBound runs the release, which ends by rebuilding the total from the managers, and then
 * reads the total again to choose its message. IsOverMemoryBound makes the same comparison without
 * releasing or logging.
 */
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"

#include <fmt/core.h>

#include <atomic>
#include <mutex>
#include <string>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/ResourceMgrs/00/MapPoolRelease.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

constexpr std::uint64_t kBytesPerMegabyte = 1'000'000;

// What a bound check needs of the core's state, as the core thread last saw it.
struct BoundView {
    // Stays false until the first publish, so a check on another thread before then ends without a
    // report.
    bool storyState = false;  // a SysVars exists
    // 0 means no bound: the checks then treat every total as within it.
    std::uint64_t boundBytes = 0;
    std::uint8_t memoryManagementType = 0;
    RunMode runMode = RunMode::before_init;
    bool displayErrorOnRecovery = true;
};

struct LoadedTotals {
    std::atomic<std::uint64_t> bytes{0};
    // Set while the total is within the bound: the first over-bound report after that is
    // shown as an error, later ones until the total is seen within the bound again are not.
    std::atomic<bool> overBoundErrorLatch{true};
    std::mutex publishedMutex;
    BoundView published;
};

LoadedTotals& Totals() { return platform::ProcessState::Get<LoadedTotals>(); }

// Core thread only: the bound's history is trimmed to the current line as it is read.
BoundView ReadBoundOnCoreThread() {
    const auto& vars = CoreHelper::CoreVars();
    BoundView view;
    view.memoryManagementType = vars.sysMemoryManagementType;
    view.runMode = vars.runMode;
    view.displayErrorOnRecovery = vars.memoryAutoReleaseDisplayError;
    view.storyState = CoreHelper::SysVars_Exists();
    // For types 0 and 1, or without a SysVars, the bound is not read and boundBytes stays 0.
    if (view.storyState && view.memoryManagementType >= 2) {
        view.boundBytes = CoreHelper::SysVars().releaseUnusedMemoryAutoBound.getCurVal(true);
    }
    return view;
}

// The view is returned by value, so a caller goes on with one consistent set of settings after the
// mutex is released.
BoundView CurrentBound() {
    LoadedTotals& totals = Totals();
    if (!CoreHelper::IsCoreThread()) {
        std::lock_guard lock(totals.publishedMutex);
        return totals.published;
    }
    // Read before the lock is taken, so the mutex is held only for the copy.
    const BoundView view = ReadBoundOnCoreThread();
    std::lock_guard lock(totals.publishedMutex);
    totals.published = view;
    return view;
}

void ReportOverBound(const BoundView& view) {
    const std::uint64_t boundMegabytes = view.boundBytes / kBytesPerMegabyte;
    LogOrPrint(fmt::format("releaseUnusedMemoryAutoBound: {} mbs reached.", boundMegabytes), LOG_INFO);
    // This returns at once when not on the core thread; the total read below then lacks any effect
    // of a release.
    Release_UnusedResources(false);

    std::string report = fmt::format("releaseUnusedMemoryAutoBound: over bound: {} mbs.", boundMegabytes);
    bool shown = true;
    const std::uint64_t total = Totals().bytes.load();
    if (total > view.boundBytes) {
        report += "\ncould not release back to safe levels! can go wrong!";
    } else {
        report += fmt::format("\nmemory dropped to safe levels after releasing unused. (current: {} mbs)",
                              total / kBytesPerMegabyte);
        // Only a successful recovery can be kept from showing as an error, in application mode
        // with displayErrorOnRecovery off; staying over the bound is not affected.
        shown = !(view.runMode == RunMode::application && !view.displayErrorOnRecovery);
    }
    // The exchange runs only when shown is true, so a report held back here leaves the latch set
    // for the next one.
    if (shown && Totals().overBoundErrorLatch.exchange(false)) {
        LogOrPrint(report, LOG_ERROR);
    } else {
        LogOrPrint(report, LOG_INFO);
    }
}

}  // namespace

void PublishMemoryBound() { CurrentBound(); }

void AddLoadedResourceBytes(std::uint64_t bytes) {
    LoadedTotals& totals = Totals();
    totals.bytes += bytes;
    const BoundView view = CurrentBound();
    if (!view.storyState) return;
    if (view.memoryManagementType == 0 || view.memoryManagementType == 1) return;
    // A total equal to the bound is still within it: with a bound of 500,000,000 bytes, the report
    // starts at 500,000,001.
    if (view.boundBytes == 0 || totals.bytes.load() <= view.boundBytes) {
        totals.overBoundErrorLatch = true;
        return;
    }
    ReportOverBound(view);
}

void SubtractLoadedResourceBytes(std::uint64_t bytes) {
    std::atomic<std::uint64_t>& held = Totals().bytes;
    std::uint64_t total = held.load();
    // A failed exchange reloads total, so the clamp is worked out again from the current value.
    // Taking 50 from 30 gives 0, where a plain unsigned subtraction would wrap to a huge count.
    while (!held.compare_exchange_weak(total, bytes >= total ? 0 : total - bytes)) {}
}

bool IsOverMemoryBound() {
    // Outside gameplaymode the answer is no, and the bound is neither read nor published.
    if (!CoreHelper::CoreVars().gameplaymode) return false;
    const BoundView view = CurrentBound();
    return view.storyState && view.memoryManagementType >= 2 && view.boundBytes != 0 &&
           Totals().bytes.load() > view.boundBytes;
}

std::uint32_t GetLoadedResourceMegabytes() {
    return static_cast<std::uint32_t>(Totals().bytes.load() / kBytesPerMegabyte);
}

std::uint64_t GetLoadedResourceBytes() { return Totals().bytes.load(); }

void Release_UnusedResources(bool force) {
    if (!CoreHelper::IsCoreThread() || CoreHelper::CoreVars().sysMemoryManagementType == 1) return;
    LogOrPrint("\nRelease_UnusedResources.\n", LOG_INFO);
    // Maps go before the textures they hold, and every pool before the streams its
    // resources keep (a font keeps the file its face reads).
    if (CBufferMgr::Exists()) CBufferMgr::GetInstance().ReleaseUnused(force);
    if (MapPoolRelease* maps = MapPoolRelease::InstalledOrNull()) maps->ReleaseUnusedMaps(force);
    if (CTextureMgr::Exists()) CTextureMgr::GetInstance().ReleaseUnused(force);
    if (CFontMgr::Exists()) CFontMgr::GetInstance().ReleaseUnused(force);
    if (CAudioMgr::Exists()) CAudioMgr::GetInstance().ReleaseUnused(force);
    if (CStreamLoadMgr::Exists()) CStreamLoadMgr::GetInstance().ReleaseUnusedStreams(force);
    LogOrPrint("\n", LOG_INFO);
    // Comes after all the releases, so the sum covers only what they left and replaces whatever
    // the destructors subtracted on the way.
    RecomputeLoadedResourceBytes();
}

// A manager that does not exist adds nothing, and asking Exists first keeps GetInstance from being
// called without one. Maps and CBufferMgr are released above but have no share in this sum.
void RecomputeLoadedResourceBytes() {
    std::uint64_t total = 0;
    if (CTextureMgr::Exists()) total += CTextureMgr::GetInstance().GetMemoryUsage();
    if (CFontMgr::Exists()) total += CFontMgr::GetInstance().GetMemoryUsage();
    if (CAudioMgr::Exists()) total += CAudioMgr::GetInstance().GetMemoryUsage();
    if (CStreamLoadMgr::Exists()) total += CStreamLoadMgr::GetInstance().GetCachedStreamBytes();
    Totals().bytes = total;
}

}  // namespace tdl
