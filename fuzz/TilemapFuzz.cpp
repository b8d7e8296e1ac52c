// libFuzzer target for the tile-map loader: whatever JSON (or other bytes) a map file
// holds, loading it must refuse or accept it without a crash, a leak or undefined
// behaviour. Every tileset image is found (a blank texture), so the fuzzer reaches the
// layers behind the tilesets.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"

namespace {

// An inactive log (entries are dropped), set up once for the run.
struct World {
    World() { tdl::CLogMgr::Create(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World;  // kept to the end: destructors may run after exit
    static_cast<void>(world);
    auto stream = tdl::NStream::Create(tdl::NFilepath(L"/maps/fuzz.json"),
                                       std::string(reinterpret_cast<const char*>(data), size));
    tdl::CTilemapBuffer map;
    map.loadFromStream(stream, [](const tdl::NFilepath&) { return std::make_shared<tdl::Texture>(); });
    return 0;
}
