#pragma once

#include <memory>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CTilemapBuffer;

// The state of a tile map or tile layer: play state, tweens, renderable, colour, transform.
class sTilemap : public NState_Abstract {
public:
    sTilemap();
};

// A tile map as a whole: it holds the map and one layer object per tile layer of the file,
// sized to the map's pixels with the origin at the centre. It draws nothing itself.
class NTilemap : public StateObj<sTilemap> {
public:
    explicit NTilemap(const tstring& name);
    ~NTilemap() override;

    // The map of `file` (under "Maps/" unless it names a top folder) with a child per tile
    // layer, named name_layer, the k-th at depth r = k x step. None when the map or a layer
    // cannot be made (the pool has logged why).
    static std::shared_ptr<NTilemap> Create(const tstring& name, const tstring& file, int step);
    // A saved map: its components and children come from the save; it holds no map of its
    // own (its layers do). None after a failed check.
    static std::shared_ptr<NTilemap> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override { UpdateState(); }

private:
    std::shared_ptr<CTilemapBuffer> _buffer;
};

}  // namespace tdl
