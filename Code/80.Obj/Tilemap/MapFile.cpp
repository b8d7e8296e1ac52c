/*
 * Resolves a script's map name against the maps folder and asks the tilemap pool for it, with a
 * temporary stream lifetime.
 */
#include "80.Obj/Tilemap/MapFile.h"

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/TilemapBufferMgr/TilemapBufferMgr.h"

namespace tdl::MapFile {

std::shared_ptr<CTilemapBuffer> Load(const tstring& file) {
    return CTilemapBufferMgr::PooledResource(NFilepath::CreateFromScriptPath(L"Maps/", file),
                                             StreamLifetime::temporary);
}

}  // namespace tdl::MapFile
