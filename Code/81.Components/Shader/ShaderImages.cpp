/*
 * Resolves a script's image name to a path and asks the texture manager for it, with the temporary
 * lifetime.
 */
#include "81.Components/Shader/ShaderImages.h"

#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"

namespace tdl {

std::shared_ptr<Texture> ShaderImage(const tstring& name) {
    if (!CTextureMgr::Exists()) return nullptr;
    return CTextureMgr::GetInstance().GetResource(NFilepath::CreateFromScriptPath(L"Images/", name),
                                                  StreamLifetime::temporary);
}

}  // namespace tdl
