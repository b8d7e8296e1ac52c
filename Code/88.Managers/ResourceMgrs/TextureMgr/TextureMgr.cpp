/*
 * Hands out shared textures by path, keeping them in a pool, and has them uploaded a few at a
 * time. A request looks in the pool, then among the custom textures of the settings, then decodes
 * the file. A prefetch has the loader make the same request from its callback once the file is
 * there. New pool entries raise `_pool_changed`, on which Update builds their GL textures within
 * the frame's time budget. `_pool_mutex` guards the pool, because the loader's worker adds to it
 * too.
 */
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"

#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/GlName.h"

namespace tdl {

namespace {
constexpr std::size_t kInitialBuckets = 8;
const tstring kImagesFolder = L"Images/";
}  // namespace

CTextureMgr::CTextureMgr() {
    _pool.rehash(kInitialBuckets);
    _pool.max_load_factor(1.f);
    PublishCoreState();
}

CTextureMgr::~CTextureMgr() {
    printPool();
    LogOrPrint("[~CTextureMgr] DESTRUCTION COMPLETE", LOG_INFO);
}

void CTextureMgr::PublishCoreState() {
    // Only the core thread asks the core and stores the answer; other threads read the last one
    // stored, through IsGameplayMode.
    if (CoreHelper::IsCoreThread()) _published_gameplay_mode = CoreHelper::IsGameplayMode();
}

bool CTextureMgr::IsGameplayMode() {
    PublishCoreState();
    return _published_gameplay_mode.load();
}

std::shared_ptr<Texture> CTextureMgr::GetResource(const NFilepath& path, const StreamLifetime& lifetime) {
    std::optional<LoadFault> fault;
    auto texture = GetResource_Internal(path, lifetime, false, fault);
    // A direct request reports its fault here. The prefetch callback calls GetResource_Internal
    // itself and records the fault with the loader instead.
    if (fault) CStreamLoadMgr::ReportLoadFailure(path, *fault);
    return texture;
}

std::shared_ptr<Texture> CTextureMgr::GetResource_Internal(const NFilepath& path, StreamLifetime lifetime,
                                                           bool skipCustom, std::optional<LoadFault>& fault) {
    const tstring& key = path.GetText();
    if (!CStreamLoadMgr::GetInstance().NeedsNoFetch(key)) {
        std::lock_guard lock(_pool_mutex);
        if (auto found = _pool.find(key); found != _pool.end()) {
            // Outside play mode a texture nobody shows is decoded again, so that an edited
            // image file shows.
            if (IsGameplayMode() || found->second.resource.use_count() != 1) {
                // Copied before the erase, which would otherwise destroy the last reference when
                // only the pool holds the texture.
                auto texture = found->second.resource;
                if (lifetime == StreamLifetime::dont_cache) _pool.erase(found);
                return texture;
            }
        }
    }
    // The lock is no longer held here, so a slow decode does not block the pool. Two threads may
    // therefore decode the same path; the later one replaces the pool entry, and holders of the
    // earlier texture keep theirs.
    std::shared_ptr<Texture> texture;
    if (!skipCustom && CoreHelper::IsCoreThread() && CoreHelper::SysVars_Exists()) {
        const auto& custom = CoreHelper::SysVars().customTextures.getCurVal(true);
        if (auto found = custom.find(key); found != custom.end()) {
            // If no custom texture comes of this, the path is tried as a file below.
            texture = CreateTdlCustomTexture(path, found->second, StreamLifetime::temporary);
        }
    }
    if (!texture) texture = MakeFromFile(path, StreamLifetime::temporary, DirectoryOf(path), fault);
    if (!texture) return {};
    if (lifetime != StreamLifetime::dont_cache) {
        std::lock_guard lock(_pool_mutex);
        _pool[key] = ResourceEntry<Texture>{texture, lifetime};
        // Raised under the lock, as Update clears it under the lock, so no new entry can slip by
        // unnoticed.
        _pool_changed = true;
    }
    return texture;
}

void CTextureMgr::Update() {
    // Done before the early returns, so queued GL names are deleted even when the pool has not
    // changed.
    platform::gl::DeleteQueuedGlNames();
    PublishCoreState();
    if (!_pool_changed.load()) return;
    std::unique_lock lock(_pool_mutex, std::try_to_lock);
    // A frame does not wait for the worker. The flag stays raised, and a later call tries again.
    if (!lock.owns_lock()) return;
    for (auto& [key, entry] : _pool) {
        // Leaving here keeps the flag raised too. The next call starts from the beginning, but
        // textures already built return at once.
        if (CTimeMgr::Exists() && CTimeMgr::GetInstance().IsFrameBudgetExceeded()) return;
        if (entry.resource) entry.resource->getTextureToRender();
    }
    _pool_changed = false;
}

std::optional<CommandResult> CTextureMgr::TriggerFetchResource_IfNeeded(const tstring& token, StreamLifetime lifetime) {
    PublishCoreState();
    const tstring name = NHelper::removeQuotes(token);
    if (name.empty()) return CommandResult::failed;
    const NFilepath path = NFilepath::CreateFromScriptPath(kImagesFolder, token);
    if (CoreHelper::SysVars_Exists()) {
        auto& vars = CoreHelper::SysVars();
        // Animation resources are looked up by the bare name, custom textures by the full path. An
        // empty result means that there is nothing to fetch.
        if (vars.animResCache.getCurVal(true).contains(name)) return std::nullopt;
        if (vars.customTextures.getCurVal(true).contains(path.GetText())) return std::nullopt;
    }
    auto& loader = CStreamLoadMgr::GetInstance();
    if (!loader.NeedsNoFetch(path.GetText())) {
        std::lock_guard lock(_pool_mutex);
        if (_pool.contains(path.GetText())) return std::nullopt;
    }
    // Runs on the loader's worker when the file arrives there: the decoded texture stays
    // in the pool only, or the loader learns what kept it from being made.
    auto onReady = [path, lifetime] {
        // The manager may be gone by the time the file arrives. For the same reason the callback
        // holds its own copies of path and lifetime.
        if (!CTextureMgr::Exists()) return;
        std::optional<LoadFault> fault;
        std::ignore = CTextureMgr::GetInstance().GetResource_Internal(path, lifetime, true, fault);
        if (fault) CStreamLoadMgr::GetInstance().RecordFailedRead(path, *fault);
    };
    return FetchResultToCommandResult(loader.TriggerFetchResource_IfNeeded(path, onReady, lifetime, DirectoryOf(path)));
}

LoadFault CTextureMgr::DecodeFaultOf(const NFilepath& path, const Texture& texture) {
    // Asked first, because the base class does not look at this flag and would give its own
    // answer.
    if (texture.WasRefusedAsTooLarge()) return LoadFault::picture_too_large;
    return CResourceMgrAbstract::DecodeFaultOf(path, texture);
}

bool CTextureMgr::HasSource(const NFilepath& path) {
    const tstring& key = path.GetText();
    {
        // The inner scope releases the lock before the settings and the loader are consulted.
        std::lock_guard lock(_pool_mutex);
        if (_pool.contains(key)) return true;
    }
    if (CoreHelper::SysVars_Exists() && CoreHelper::SysVars().customTextures.getCurVal(true).contains(key)) {
        return true;
    }
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    return loader.find_cached_stream(path) || loader.HasFile(path, DirectoryOf(path));
}

StreamDirectory CTextureMgr::DirectoryOf(const NFilepath& path) {
    return path.IsInPackedFolder() ? StreamDirectory::data : StreamDirectory::write;
}

void CTextureMgr::Prefetch(const tstring& token, StreamLifetime lifetime) {
    // Does nothing without a manager, and drops the result, so a caller does not learn of a
    // failure here.
    if (Exists()) std::ignore = GetInstance().TriggerFetchResource_IfNeeded(token, lifetime);
}

std::uint64_t CTextureMgr::GetMemoryUsage() { return SumPooledMemory(); }

const CTextureMgr::Extensions& CTextureMgr::GetSupportedExtensions() {
    // Built at the first call and kept, so the returned reference stays valid between calls.
    static const Extensions extensions = MakeExtensions({L"png", L"jpg", L"bmp", L"webp"});
    return extensions;
}

}  // namespace tdl
