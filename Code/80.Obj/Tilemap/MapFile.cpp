#include "80.Obj/Tilemap/MapFile.h"

#include "81.Components/ComponentHooks.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"

namespace tdl::MapFile {

std::shared_ptr<CTilemapBuffer> Load(const tstring& file) {
    const auto& pool = ComponentHooks::Installed().tilemap;
    if (!pool) return nullptr;
    return pool(NFilepath::CreateFromScriptPath(L"Maps/", file), StreamLifetime::temporary);
}

}  // namespace tdl::MapFile
