#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/ResourceMgrs/00/ResourceMgrAbstract.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

// Shares every texture loaded from an image file or made as a custom texture: one pooled
// Texture per path. It makes custom textures again from the system settings after their
// release, decodes unused textures again outside play mode (so an edited file shows),
// decodes images in the background for commands, and builds the GL textures of newly
// pooled textures on the core thread within the frame budget.
//
// Threads: the stream loader's worker reaches the pool through fetch callbacks (lookup,
// decoding, insertion); everything else runs on the core thread. The play mode the worker
// needs is the copy the core thread last published.
class CTextureMgr : public CResourceMgrAbstract<CTextureMgr, Texture>, public CoreUtility::Singleton<CTextureMgr> {
public:
    CTextureMgr();
    ~CTextureMgr() override;

    std::shared_ptr<Texture> GetResource(const NFilepath& path, const StreamLifetime& lifetime) override;
    // GetResource without its report: `fault` says why nothing was made. `skipCustom`: the
    // path is only decoded from its file (the background fetch).
    std::shared_ptr<Texture> GetResource_Internal(const NFilepath& path, StreamLifetime lifetime, bool skipCustom,
                                                  std::optional<LoadFault>& fault);
    std::uint64_t GetMemoryUsage() override;
    const Extensions& GetSupportedExtensions() override;

    // First step of the frame update: deletes the GL names released on other threads and
    // builds the GL textures of newly pooled textures while the frame budget lasts.
    void Update();

    // For image-using commands before they use the image named by a script token: none
    // means go on; 19 waits for the background decode; 12 fails the line.
    std::optional<CommandResult> TriggerFetchResource_IfNeeded(const tstring& token, StreamLifetime lifetime);
    // The same ahead of an animation's next frame, whose answer nobody waits for; nothing
    // without a texture manager.
    static void Prefetch(const tstring& token, StreamLifetime lifetime);

    // Custom textures: built from the description a script gave ("textureCreateRect" line
    // or image list) and pooled under `path`; nothing while the pooled one is in use.
    std::shared_ptr<Texture> CreateTdlCustomTexture(const NFilepath& path, const std::vector<tstring>& tokens,
                                                    StreamLifetime lifetime);
    std::shared_ptr<Texture> CreateTdlCustomTexture_rect(const std::vector<tstring>& tokens);
    // Whether the path names a texture a load could find: a pooled one, a custom texture of
    // the system settings, or a file where the loader looks. Asks quietly: a word that names
    // no picture is no error.
    bool HasSource(const NFilepath& path);

protected:
    LoadFault DecodeFaultOf(const NFilepath& path, const Texture& texture) override;

private:
    // Where an image file is read from: the data folders for the packed ones.
    static StreamDirectory DirectoryOf(const NFilepath& path);
    std::shared_ptr<Texture> CreateTdlCustomTexture_images(const std::vector<tstring>& tokens);
    bool IsGameplayMode();
    void PublishCoreState();

    std::atomic<bool> _pool_changed{false};
    std::atomic<bool> _published_gameplay_mode{true};
};

}  // namespace tdl
